#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pulsing marker of the world dot map: a small item of its own that places itself on the
// country inside the map's box, so that each animation frame repaints only the marker. Three
// discs: a ring that grows from radius 6 to 24 while it fades out, a halo of radius 7 and a dot
// of radius 4, all in `color` and faded like the map towards its top and bottom edges.
class PulsePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Any case; `known` is false for a code outside the coordinate table.
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY placeChanged)
    // The box of the map this marker sits on, in the coordinates of the item's parent.
    Q_PROPERTY(QSizeF mapSize READ mapSize WRITE setMapSize NOTIFY placeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The animation's value, 0 … 1.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool known READ known NOTIFY placeChanged)
    // The marker's centre on the map.
    Q_PROPERTY(QPointF point READ point NOTIFY placeChanged)

public:
    // The largest ring's radius plus a pixel of anti-aliasing.
    static constexpr double extent = 25;

    explicit PulsePainter(QQuickItem* parent = nullptr);

    QString countryCode() const { return m_countryCode; }
    void setCountryCode(const QString& code);
    QSizeF mapSize() const { return m_mapSize; }
    void setMapSize(const QSizeF& size);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool known() const { return m_known; }
    QPointF point() const { return m_point; }

    void paint(QPainter* painter) override;

    static double ringRadius(double progress) { return 6 + 18 * progress; }
    static double ringOpacity(double progress) { return (1 - progress) * 0.45; }

signals:
    void placeChanged();
    void colorChanged();
    void progressChanged();

private:
    void place();

    QString m_countryCode;
    QSizeF m_mapSize;
    QColor m_color = Qt::white;
    double m_progress = 0;
    bool m_known = false;
    QPointF m_point;
};
