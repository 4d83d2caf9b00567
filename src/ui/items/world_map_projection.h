#pragma once

#include "helpers/country.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where things sit on the world dot map. The whole circle of longitude spans 1.9 × the box's
// width, so about 190° show at once; latitude runs linearly from +78° at the top to −56° at the
// bottom. The map turns so that the selected country sits at 0.82 × width.
namespace WorldMap {

// The longitude at the box's centre when no country is known.
inline constexpr double defaultCentre = 105;

// The country's position from the coordinate table (code in any case); none when unknown.
std::optional<LatLng> countryPosition(const QString& code);
// The longitude at the box's centre for a country code.
double centreLongitude(const QString& code);
// The pixel width of a full turn of longitude.
double longitudeSpan(const QSizeF& box);
QPointF _project(const QSizeF& box, double lat, double lon, double centre);
// The marker's point: the projection moved by whole turns into 0 … width.
QPointF markerPoint(const QSizeF& box, const LatLng& position, double centre);
// Where column 0 of the dot grid starts: at or left of the box's left edge.
double gridOriginX(const QSizeF& box, double centre);
// The vertical fade at `y`: 0 at the top and bottom edges, 1 from 12 % to 60 % of the height.
double fadeAt(double y, double height);

} // namespace WorldMap
