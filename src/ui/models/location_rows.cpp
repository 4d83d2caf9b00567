#include "location_rows.h"

#include "helpers/country.h"

LocationRows::LocationRows(QObject* parent) : QAbstractListModel(parent) {}

void LocationRows::setApis(APIs* apis) {
    if (apis == m_apis)
        return;
    disconnect(m_apisConnection);
    m_apis = apis;
    if (apis) {
        m_apisConnection = connect(apis, &APIs::changed, this, [this] {
            if (m_apis)
                setServers(m_apis->servers());
        });
    }
    emit apisChanged();
    setServers(apis ? apis->servers() : VpnList());
}

void LocationRows::setPage(Page page) {
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
    rebuild();
}

void LocationRows::setLanguage(const QString& language) {
    if (language == m_language)
        return;
    m_language = language;
    emit languageChanged();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {NameRole});
}

void LocationRows::setServers(const VpnList& servers) {
    // The service client notifies for every request it makes; an unchanged catalogue keeps the
    // rows (and the list's scroll position) as they are.
    if (servers == m_catalogue)
        return;
    m_catalogue = servers;
    rebuild();
}

void LocationRows::rebuild() {
    VpnList shown;
    for (const Vpn& server : m_catalogue) {
        if (isChinaNode(server) == (m_page == China))
            shown.append(server);
    }

    beginResetModel();
    m_groups = m_page == China ? QList<RegionGroup>{RegionGroup{QString(), shown}} : groupByRegion(shown);
    m_rows.clear();
    for (int group = 0; group < m_groups.size(); ++group)
        m_rows += rowsOf(group);
    endResetModel();

    if (m_serverCount != shown.size()) {
        m_serverCount = int(shown.size());
        emit serverCountChanged();
    }
}

QList<LocationRows::Row> LocationRows::rowsOf(int group) const {
    QList<Row> rows;
    const RegionGroup& g = m_groups.at(group);
    const bool withHeader = m_page == Proxy;
    if (withHeader)
        rows.append(Row{group, -1});
    if (!withHeader || m_expanded.value(g.code, false)) {
        for (int server = 0; server < g.servers.size(); ++server)
            rows.append(Row{group, server});
    }
    return rows;
}

int LocationRows::headerRow(const QString& code) const {
    if (m_page != Proxy)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        const Row& r = m_rows.at(row);
        if (r.server < 0 && m_groups.at(r.group).code == code)
            return row;
    }
    return -1;
}

void LocationRows::toggle(const QString& code) {
    const int header = headerRow(code);
    if (header < 0)
        return;
    const int group = m_rows.at(header).group;
    const int servers = int(m_groups.at(group).servers.size());
    const bool expand = !m_expanded.value(code, false);
    if (expand) {
        m_expanded.insert(code, true);
        beginInsertRows({}, header + 1, header + servers);
        for (int server = 0; server < servers; ++server)
            m_rows.insert(header + 1 + server, Row{group, server});
        endInsertRows();
    } else {
        m_expanded.remove(code);
        beginRemoveRows({}, header + 1, header + servers);
        m_rows.remove(header + 1, servers);
        endRemoveRows();
    }
    emit dataChanged(index(header), index(header), {ExpandedRole});
}

int LocationRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LocationRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    const RegionGroup& group = m_groups.at(row.group);
    const bool header = row.server < 0;
    const Vpn* server = header ? nullptr : &group.servers.at(row.server);
    switch (role) {
    case KindRole:
        return header ? QStringLiteral("header") : QStringLiteral("server");
    case CodeRole:
        return header ? group.code : server->countryCode;
    case NameRole:
        return header ? countryDisplayName(group.code, group.servers.first().countryNames)
                      : server->countryNames;
    case CountRole:
        return int(group.servers.size());
    case ExpandedRole:
        return m_page == China || m_expanded.value(group.code, false);
    case GroupIndexRole:
        return row.group;
    case LastInGroupRole:
        return !header && row.server == group.servers.size() - 1;
    case VpnRole:
        return server ? QVariant::fromValue(*server) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> LocationRows::roleNames() const {
    return {
        {KindRole, "kind"},
        {CodeRole, "code"},
        {NameRole, "name"},
        {CountRole, "count"},
        {ExpandedRole, "expanded"},
        {GroupIndexRole, "groupIndex"},
        {LastInGroupRole, "lastInGroup"},
        {VpnRole, "vpn"},
    };
}
