/*
 * Builds the home screen's region chips from the catalogue and the Psiphon configuration, and
 * turns each chip into the map QML reads. hotRegions counts servers per upper-cased country code
 * and lets sortRegions order the codes. It trims the order to the limit, and only then names and
 * highlights the groups it keeps. The Psiphon chips start with the automatic one, followed by the
 * configuration's regions.
 */
#include "hot_regions.h"

#include "helpers/country.h"
#include "helpers/translations.h"

#include <algorithm>

QVariantMap HotRegion::toVariant() const {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("name"), name},
            {QStringLiteral("count"), count},
            {QStringLiteral("highlighted"), highlighted}};
}

QVariantMap PsiphonRegionChip::toVariant() const {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("name"), name},
            {QStringLiteral("automatic"), automatic()},
            {QStringLiteral("highlighted"), highlighted}};
}

// Grouping keeps catalogue order and the first server met for each code: "us", "US", "jp" give US
// with count 2 and the first "us" server, then JP with count 1.
QList<HotRegion> hotRegions(const VpnList& servers, bool hideChina, const QString& selectedCode, int limit) {
    QList<HotRegion> groups;
    for (const Vpn& server : servers) {
        if (hideChina && isChinaNode(server))
            continue;
        const QString code = server.countryCode.toUpper();
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const HotRegion& g) { return g.code == code; });
        if (group == groups.end())
            groups.append({code, QString(), 1, server, false});
        else
            ++group->count;
    }

    RegionCounts counts;
    for (const HotRegion& group : groups)
        counts.append({group.code, group.count});
    QStringList order = sortRegions(counts);
    if (order.size() > limit)
        order.resize(limit);

    // Both sides are upper-cased, so the highlight ignores case: a selected "jp" highlights the JP
    // chip.
    const QString selected = selectedCode.toUpper();
    QList<HotRegion> shown;
    for (const QString& code : order) {
        // The dereference relies on sortRegions returning only codes it was given, so the search
        // always finds a group.
        HotRegion region =
            *std::find_if(groups.cbegin(), groups.cend(), [&](const HotRegion& g) { return g.code == code; });
        region.name = countryDisplayName(code, region.firstServer.countryNames);
        region.highlighted = code == selected;
        shown.append(region);
    }
    return shown;
}

QString psiphonRegionName(const PsiphonConfig& config, const QString& code) {
    for (const PsiphonCountry& region : config.servers) {
        if (region.country == code)
            return region.countryName;
    }
    return code;
}

QList<PsiphonRegionChip> psiphonRegionChips(const PsiphonConfig& config, const QString& chosenRegion) {
    QList<PsiphonRegionChip> chips;
    chips.append(
        {QString(), AppTranslations::text(QStringLiteral("mode_auto_region")), chosenRegion.isEmpty()});
    for (const PsiphonCountry& region : config.servers)
        chips.append(
            {region.country, psiphonRegionName(config, region.country), region.country == chosenRegion});
    return chips;
}
