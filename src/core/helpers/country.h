#pragma once

#include "models/vpn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Region code to server count, in order of first appearance.
using RegionCounts = QList<std::pair<QString, int>>;

struct LatLng {
    double lat = 0;
    double lng = 0;
    bool operator==(const LatLng&) const = default;
};

// The region nearest to the user among those with servers; "JP" whenever it has any.
std::optional<QString> nearestRegion(const RegionCounts& counts);

// The user's estimated position from the time zone's offset and the locale's region.
// Both inputs default to the system's own.
LatLng _userLatLng(std::optional<int> utcOffsetMinutes = std::nullopt,
                   std::optional<QString> localeName = std::nullopt);
int systemUtcOffsetMinutes();
QString systemLocaleName();

// Great-circle distance in kilometres.
double _distanceKm(LatLng from, LatLng to);

// Codes in listing order: JP, US, then by count (larger first), then by code.
QStringList sortRegions(const RegionCounts& counts);

bool isChinaNode(const Vpn& vpn);

// The name shown for a region: Chinese or English table, else the catalogue name's first word.
QString countryDisplayName(const QString& code, const QString& countryNames);

// The coordinate table's entry for an upper-cased code.
std::optional<LatLng> regionCoordinates(const QString& code);
