#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A country's flag in a circle (anti-aliased edge), from the bundled square flags. An unknown
// region code shows the neutral flag.
class RoundFlag : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // ISO 3166-1 alpha-2, either case ("us", "GB").
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)

public:
    explicit RoundFlag(QQuickItem* parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString& code);

    void paint(QPainter* painter) override;

    // The bundled flag file for `code`, or the neutral one.
    static QString flagPath(const QString& code);

signals:
    void codeChanged();

private:
    QString m_code;
    QImage m_cache;
};
