/*
 * Keeps a small item centred on the country's projected map point and paints the pulse inside it.
 * A new country code or map size reruns place(), which projects the point through WorldMap and
 * moves the item; a new colour or progress only repaints. paint() draws the discs, then masks them
 * with the map's vertical fade, measured from the item's y in the parent's coordinates.
 */
#include "pulse_painter.h"

#include "world_map_projection.h"

#include <QLinearGradient>
#include <QPainter>

PulsePainter::PulsePainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setSize({2 * extent, 2 * extent});
}

void PulsePainter::setCountryCode(const QString& code) {
    if (code == m_countryCode)
        return;
    m_countryCode = code;
    place();
}

void PulsePainter::setMapSize(const QSizeF& size) {
    if (size == m_mapSize)
        return;
    m_mapSize = size;
    place();
}

void PulsePainter::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void PulsePainter::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void PulsePainter::place() {
    const std::optional<LatLng> position = WorldMap::countryPosition(m_countryCode);
    m_known = position.has_value();
    m_point = m_known ? WorldMap::markerPoint(m_mapSize, *position, WorldMap::centreLongitude(m_countryCode))
                      : QPointF();
    // Moves the item's centre (extent, extent) onto the point; an unknown code puts the item at
    // (-25, -25).
    setPosition(m_point - QPointF(extent, extent));
    emit placeChanged();
    update();
}

void PulsePainter::paint(QPainter* painter) {
    const QPointF centre(extent, extent);
    auto disc = [&](double radius, double opacity) {
        QColor fill = m_color;
        fill.setAlphaF(float(m_color.alphaF() * opacity));
        painter->setBrush(fill);
        painter->drawEllipse(centre, radius, radius);
    };
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // At progress 0.5 the ring has radius 6 + 9 = 15 and opacity 0.225, times the colour's own
    // alpha.
    disc(ringRadius(m_progress), ringOpacity(m_progress));
    disc(7, 0.25);
    disc(4, 1);

    // The map's vertical fade, where it reaches the marker.
    const double top = y();
    const double h = m_mapSize.height();
    // The fade is 1 only from 12 % to 60 % of the map's height, so when both ends of the item are
    // at 1 the whole marker is unfaded and needs no mask.
    if (WorldMap::fadeAt(top, h) >= 1 && WorldMap::fadeAt(top + height(), h) >= 1)
        return;
    QLinearGradient fade(0, 0, 0, height());
    for (const double f : {0.0, 0.12, 0.6, 1.0}) {
        // The fade is linear between these fractions of the height, so stops at the ones inside
        // the item, plus both ends, reproduce it exactly.
        const double local = f * h - top;
        if (local > 0 && local < height())
            fade.setColorAt(local / height(), QColor(0, 0, 0, int(255 * WorldMap::fadeAt(f * h, h))));
    }
    fade.setColorAt(0, QColor(0, 0, 0, int(255 * WorldMap::fadeAt(top, h))));
    fade.setColorAt(1, QColor(0, 0, 0, int(255 * WorldMap::fadeAt(top + height(), h))));
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->fillRect(QRectF(0, 0, width(), height()), fade);
}
