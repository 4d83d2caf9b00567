#pragma once

#include "models/psiphon_config.h"
#include "models/vpn.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// One chip of the home screen's popular regions (international mode): a region of the catalogue,
// its servers counted and its first server the one a tap selects.
struct HotRegion {
    QString code; // upper-cased
    QString name;
    int count = 0;
    Vpn firstServer;
    bool highlighted = false;

    // {code, name, count, highlighted} for QML.
    QVariantMap toVariant() const;
    bool operator==(const HotRegion&) const = default;
};

// One chip of the Psiphon regions (China mode); the code "" is the automatic choice.
struct PsiphonRegionChip {
    QString code;
    QString name;
    bool highlighted = false;

    bool automatic() const { return code.isEmpty(); }
    // {code, name, automatic, highlighted} for QML.
    QVariantMap toVariant() const;
    bool operator==(const PsiphonRegionChip&) const = default;
};

// The catalogue grouped by upper-cased country code in catalogue order, China nodes left out
// when `hideChina`, ordered JP, US, then by size and code, at most `limit` groups. The group of
// `selectedCode` (any case) is highlighted.
QList<HotRegion> hotRegions(const VpnList& servers, bool hideChina, const QString& selectedCode,
                            int limit = 8);

// The automatic chip first, then one chip per region of the configuration in its order. The chip
// equal to `chosenRegion` is highlighted, so the automatic one while no region is chosen.
QList<PsiphonRegionChip> psiphonRegionChips(const PsiphonConfig& config, const QString& chosenRegion);

// A Psiphon region's name: the first region with that code, else the code itself.
QString psiphonRegionName(const PsiphonConfig& config, const QString& code);
