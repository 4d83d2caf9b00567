#pragma once

#include "models/vpn.h"

#include <QList>
#include <QString>

#include <functional>

// The servers of one region code, as the catalogue writes the code: their positions in the list
// that was grouped (records are large; positions keep grouping a big catalogue cheap).
struct RegionGroup {
    QString code;
    QList<int> servers;
};

// Groups the servers that `include` accepts (all when it is empty) by their exact country code
// ("us" and "US" are two groups), keeping list order inside each group, and orders the groups with
// sortRegions.
QList<RegionGroup> groupByRegion(const VpnList& servers, const std::function<bool(const Vpn&)>& include = {});
