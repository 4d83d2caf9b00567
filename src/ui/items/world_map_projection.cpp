/*
 * Converts latitude and longitude to pixels of the map's box, and supplies the marker's wrapping,
 * the dot grid's start and the vertical fade.
 */
#include "world_map_projection.h"

#include "land_mask.h"

#include <cmath>

namespace {

// Puts a known country at 0.82 × width: 0.32 × width right of the centre.
constexpr double kCountryOffset = 0.32 * 360 / 1.9;

} // namespace

std::optional<LatLng> WorldMap::countryPosition(const QString& code) {
    return regionCoordinates(code.toUpper());
}

// A turn of 360° spans 1.9 widths, so the offset of 0.32 width is about 60.6°; a country at
// longitude 10 gives a centre near -50.6 and lands at 0.5 + 0.32 = 0.82 of the width.
double WorldMap::centreLongitude(const QString& code) {
    const std::optional<LatLng> position = countryPosition(code);
    return position ? position->lng - kCountryOffset : defaultCentre;
}

double WorldMap::longitudeSpan(const QSizeF& box) {
    return 1.9 * box.width();
}

QPointF WorldMap::_project(const QSizeF& box, double lat, double lon, double centre) {
    const double x = box.width() / 2 + (lon - centre) / 360 * longitudeSpan(box);
    const double y = (LandMask::topLatitude - lat) / LandMask::latitudeSpan * box.height();
    return {x, y};
}

QPointF WorldMap::markerPoint(const QSizeF& box, const LatLng& position, double centre) {
    QPointF p = _project(box, position.lat, position.lng, centre);
    const double turn = longitudeSpan(box);
    if (turn <= 0)
        return p;
    while (p.x() < 0)
        p.rx() += turn;
    while (p.x() > box.width())
        p.rx() -= turn;
    return p;
}

double WorldMap::gridOriginX(const QSizeF& box, double centre) {
    const double turn = longitudeSpan(box);
    if (turn <= 0)
        return 0;
    // The x of longitude -180, moved by whole turns into (-turn, 0].
    double x0 = std::fmod(box.width() / 2 - (centre + 180) / 360 * turn, turn);
    if (x0 < 0)
        x0 += turn;
    if (x0 > 0)
        x0 -= turn;
    return x0;
}

double WorldMap::fadeAt(double y, double height) {
    if (height <= 0)
        return 0;
    const double f = y / height;
    if (f <= 0 || f >= 1)
        return 0;
    // At f = 0.06 the fade is 0.5; at f = 0.8 it is 0.5 again.
    if (f < 0.12)
        return f / 0.12;
    if (f <= 0.6)
        return 1;
    return (1 - f) / 0.4;
}
