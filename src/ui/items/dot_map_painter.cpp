/*
 * Paints the land mask as a grid of dots. The country code picks a centre longitude through
 * WorldMap, dotCentres places each land cell in the item's box with copies a turn apart, and paint
 * draws them with a fade per row. The static helpers depend only on the box and the centre, so
 * they work without an item.
 */
#include "dot_map_painter.h"

#include "land_mask.h"
#include "world_map_projection.h"

#include <QPainter>

#include <algorithm>

DotMapPainter::DotMapPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_centre(WorldMap::defaultCentre) {
    setAntialiasing(true);
}

void DotMapPainter::setCountryCode(const QString& code) {
    if (code == m_countryCode)
        return;
    m_countryCode = code;
    const double centre = WorldMap::centreLongitude(code);
    // countryCodeChanged is still emitted when the centre stays the same, because centreLongitude
    // shares that signal.
    const bool moved = centre != m_centre;
    m_centre = centre;
    emit countryCodeChanged();
    // "GB" and "UK" share a place: no new dots.
    if (moved)
        update();
}

void DotMapPainter::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    update();
}

QColor DotMapPainter::dotColor(bool dark) {
    QColor color = QColor::fromRgba(dark ? 0xFF4A6796 : 0xFF8EA8CF);
    // This alpha replaces the opaque alpha of the literal.
    color.setAlphaF(dark ? 0.75f : 0.6f);
    return color;
}

double DotMapPainter::dotRadius(const QSizeF& box) {
    const double cellWidth = WorldMap::longitudeSpan(box) / LandMask::columns;
    const double cellHeight = box.height() / LandMask::rows;
    // The radius is 0.3 of the smaller cell side, leaving gaps between dots. A cell 10 wide and 8
    // tall gives 2.4.
    return 0.3 * std::min(cellWidth, cellHeight);
}

QList<QPointF> DotMapPainter::dotCentres(const QSizeF& box, double centre) {
    QList<QPointF> centres;
    const double turn = WorldMap::longitudeSpan(box);
    // A box with no width of longitude or no height yields no dots at all.
    if (turn <= 0 || box.height() <= 0)
        return centres;
    const double cellWidth = turn / LandMask::columns;
    const double cellHeight = box.height() / LandMask::rows;
    const double r = dotRadius(box);
    const double x0 = WorldMap::gridOriginX(box, centre);
    for (const int index : LandMask::cells()) {
        // An index splits into a column (index % columns) and a row (index / columns), and 0.5
        // centres the dot in its cell. Index 133 is column 1, row 1.
        const double x = (index % LandMask::columns + 0.5) * cellWidth + x0;
        const double y = (index / LandMask::columns + 0.5) * cellHeight;
        // Three copies, shifted by zero, one and two turns to the right, cover the wrap-around.
        // Only copies within one radius of the box edges are kept.
        for (int k = 0; k < 3; ++k) {
            const double xk = x + k * turn;
            if (xk >= -r && xk <= box.width() + r)
                centres.append({xk, y});
        }
    }
    return centres;
}

void DotMapPainter::paint(QPainter* painter) {
    const QSizeF box = size();
    const double r = dotRadius(box);
    const QColor base = color();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Dots come row by row: one brush per row carries the vertical fade.
    double rowY = -1;
    for (const QPointF& p : dotCentres(box, m_centre)) {
        if (p.y() != rowY) {
            rowY = p.y();
            QColor faded = base;
            faded.setAlphaF(float(base.alphaF() * WorldMap::fadeAt(rowY, box.height())));
            painter->setBrush(faded);
        }
        painter->drawEllipse(p, r, r);
    }
}
