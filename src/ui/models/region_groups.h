#pragma once

#include "models/vpn.h"

#include <QList>
#include <QString>

// The servers of one region code, as the catalogue writes the code.
struct RegionGroup {
    QString code;
    VpnList servers;
};

// Groups `servers` by their exact country code ("us" and "US" are two groups), keeping catalogue
// order inside each group, and orders the groups with sortRegions.
QList<RegionGroup> groupByRegion(const VpnList& servers);
