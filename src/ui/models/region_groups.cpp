/*
 * Groups catalogue positions by exact country code in one pass, opening a group the first time a
 * code appears. It then asks sortRegions for the order of the codes and moves each group into that
 * order. Servers keep list order inside their group, and servers that `include` rejects appear in
 * no group.
 */
#include "region_groups.h"

#include "helpers/country.h"

#include <QHash>

QList<RegionGroup> groupByRegion(const VpnList& servers, const std::function<bool(const Vpn&)>& include) {
    // firstSeen holds the groups in order of first appearance, and indexOf maps a code to its
    // slot. For example, codes JP, US, JP give JP:{0,2} and US:{1}.
    QList<RegionGroup> firstSeen;
    QHash<QString, qsizetype> indexOf;
    for (int position = 0; position < servers.size(); ++position) {
        const Vpn& server = servers.at(position);
        if (include && !include(server))
            continue;
        auto it = indexOf.constFind(server.countryCode);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(server.countryCode, firstSeen.size());
            firstSeen.append(RegionGroup{server.countryCode, {}});
        }
        firstSeen[*it].servers.append(position);
    }

    // sortRegions sees each code with its server count. Every code it returns is looked up in
    // indexOf, and that group is moved out of firstSeen.
    RegionCounts counts;
    counts.reserve(firstSeen.size());
    for (const RegionGroup& group : firstSeen)
        counts.append({group.code, int(group.servers.size())});
    QList<RegionGroup> ordered;
    ordered.reserve(firstSeen.size());
    for (const QString& code : sortRegions(counts))
        ordered.append(std::move(firstSeen[indexOf.value(code)]));
    return ordered;
}
