/*
 * Lists the catalogue's servers as flat rows for a view, filtered by page. rebuild() resets the
 * model: the China page holds one headerless group of China nodes, and the other pages group the
 * non-China servers by region. On the Proxy page each group gets a header row and shows its
 * servers only while expanded, and toggle() inserts or removes those rows without a reset. Each
 * row stores a group index and a server index within that group, with -1 marking a header.
 */
#include "location_rows.h"

#include "helpers/country.h"

LocationRows::LocationRows(QObject* parent) : QAbstractListModel(parent) {}

void LocationRows::setApis(APIs* apis) {
    if (apis == m_apis)
        return;
    // The old client's changed signal is cut before switching, or that client's catalogue would
    // keep replacing the rows.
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
    // Asks views to reread the name role of every row; the rows themselves stay as they are.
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
    const bool china = m_page == China;
    auto onPage = [china](const Vpn& server) { return isChinaNode(server) == china; };

    beginResetModel();
    if (china) {
        // One group without a header: the China nodes in catalogue order.
        RegionGroup nodes;
        for (int position = 0; position < m_catalogue.size(); ++position) {
            if (onPage(m_catalogue.at(position)))
                nodes.servers.append(position);
        }
        m_groups = {nodes};
    } else {
        m_groups = groupByRegion(m_catalogue, onPage);
    }
    m_rows.clear();
    int shown = 0;
    for (int group = 0; group < m_groups.size(); ++group) {
        m_rows += rowsOf(group);
        shown += int(m_groups.at(group).servers.size());
    }
    endResetModel();

    // Notifies only when the number of listed servers actually changes.
    if (m_serverCount != shown) {
        m_serverCount = shown;
        emit serverCountChanged();
    }
}

QList<LocationRows::Row> LocationRows::rowsOf(int group) const {
    QList<Row> rows;
    const RegionGroup& g = m_groups.at(group);
    const bool withHeader = m_page == Proxy;
    if (withHeader)
        rows.append(Row{group, -1});
    // Pages other than Proxy list every server; m_expanded outlives rebuilds, so a group expanded
    // before a catalogue change stays open.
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
        QList<Row> block;
        block.reserve(servers);
        for (int server = 0; server < servers; ++server)
            block.append(Row{group, server});
        // With the header at row 3 and 4 servers, expanding inserts rows 4 to 7, and collapsing
        // removes the same range.
        beginInsertRows({}, header + 1, header + servers);
        // The new rows go right after the header, between the begin and end calls, so views see a
        // single insertion.
        m_rows = m_rows.first(header + 1) + block + m_rows.sliced(header + 1);
        endInsertRows();
    } else {
        m_expanded.remove(code);
        beginRemoveRows({}, header + 1, header + servers);
        m_rows.remove(header + 1, servers);
        endRemoveRows();
    }
    // The header row itself changes only in its expanded flag.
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
    // A server row resolves through its group's list of catalogue positions to the catalogue
    // entry.
    const Vpn* server = header ? nullptr : &m_catalogue.at(group.servers.at(row.server));
    switch (role) {
    case KindRole:
        return header ? QStringLiteral("header") : QStringLiteral("server");
    case CodeRole:
        return header ? group.code : server->countryCode;
    case NameRole:
        // A header's name comes from the group's code and the country names of its first server.
        return header ? countryDisplayName(group.code, m_catalogue.at(group.servers.first()).countryNames)
                      : server->countryNames;
    case CountRole:
        return int(group.servers.size());
    case ExpandedRole:
        // Rows on the China page always report expanded, because that page has no headers to
        // collapse.
        return m_page == China || m_expanded.value(group.code, false);
    case GroupIndexRole:
        return row.group;
    case LastInGroupRole:
        // True only on a group's last server row, and never on a header.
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
