/*
 * Paints the ripple as the intersection of a growing circle and the item's rounded rectangle.
 * paint derives the circle's radius from progress on every call.
 */
#include "ink_ripple.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

InkRipple::InkRipple(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void InkRipple::setColor(const QColor& value) {
    if (value == m_color)
        return;
    m_color = value;
    emit changed();
    update();
}

void InkRipple::assign(qreal& field, qreal value) {
    // Values that compare as unchanged emit nothing and do not repaint.
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    emit changed();
    update();
}

void InkRipple::paint(QPainter* painter) {
    if (m_progress <= 0 || width() <= 0 || height() <= 0)
        return;
    // Far enough to reach the farthest corner from the tap.
    const qreal reach =
        std::hypot(std::max(m_centerX, width() - m_centerX), std::max(m_centerY, height() - m_centerY));
    // Progress above 1 is capped, so the disc stops once it covers the item. At or below 0, paint
    // returns early.
    const qreal r = reach * std::min<qreal>(m_progress, 1);
    QPainterPath shape;
    shape.addRoundedRect(boundingRect(), m_radius, m_radius);
    QPainterPath disc;
    disc.addEllipse(QPointF(m_centerX, m_centerY), r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape.intersected(disc), m_color);
}
