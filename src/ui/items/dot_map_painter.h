#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The dots of the world dot map, turned so that the country of `countryCode` sits right of the
// centre, wrapped around horizontally and faded towards the top and bottom edges. The painted
// image is kept: only a change of the dot colour (the theme), of the centre longitude or of the
// size paints it again.
class DotMapPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Any case; an unknown or empty code centres the map on longitude 105.
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY countryCodeChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(double centreLongitude READ centreLongitude NOTIFY countryCodeChanged)
    Q_PROPERTY(QColor color READ color NOTIFY darkChanged)

public:
    explicit DotMapPainter(QQuickItem* parent = nullptr);

    QString countryCode() const { return m_countryCode; }
    void setCountryCode(const QString& code);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    double centreLongitude() const { return m_centre; }
    QColor color() const { return dotColor(m_dark); }

    void paint(QPainter* painter) override;

    static QColor dotColor(bool dark);
    // The centre of every dot drawn in `box`: each land cell once per whole turn of longitude
    // that brings it into view.
    static QList<QPointF> dotCentres(const QSizeF& box, double centre);
    static double dotRadius(const QSizeF& box);

signals:
    void countryCodeChanged();
    void darkChanged();

private:
    QString m_countryCode;
    double m_centre;
    bool m_dark = false;
};
