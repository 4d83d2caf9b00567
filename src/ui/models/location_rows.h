#pragma once

#include "models/region_groups.h"
#include "services/api_services.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The rows of one page of the locations tab, for a virtualized list. The proxy page holds the
// catalogue's servers that are not China nodes, grouped by region: a header row per group and,
// while the group is expanded, one row per server (all groups start collapsed). The China page
// holds the China nodes in catalogue order, one row each. Follows the service client's catalogue.
class LocationRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIs* apis READ apis WRITE setApis NOTIFY apisChanged)
    Q_PROPERTY(Page page READ page WRITE setPage NOTIFY pageChanged)
    // The interface language: region names are shown in it (bind to Language.locale).
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // Servers on this page, expanded or not; 0 means nothing to show.
    Q_PROPERTY(int serverCount READ serverCount NOTIFY serverCountChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY serverCountChanged)

public:
    enum Page { Proxy, China };
    Q_ENUM(Page)

    enum Role {
        KindRole = Qt::UserRole + 1, // "header" or "server"
        CodeRole,                    // the region code as the catalogue writes it
        NameRole,                    // header: countryDisplayName of the code and its first server
        CountRole,                   // header: servers in the group
        ExpandedRole,                // header: the group shows its servers
        GroupIndexRole,              // position of the row's group in the page (China page: 0)
        LastInGroupRole,             // server: the group's last server
        VpnRole,                     // server: the Vpn record
    };

    explicit LocationRows(QObject* parent = nullptr);

    APIs* apis() const { return m_apis; }
    void setApis(APIs* apis);
    Page page() const { return m_page; }
    void setPage(Page page);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    int serverCount() const { return m_serverCount; }
    int groupCount() const { return int(m_groups.size()); }

    // Replaces the catalogue the rows are made of (the service client's, or a test's).
    void setServers(const VpnList& servers);

    // Expands a collapsed group or collapses an expanded one.
    Q_INVOKABLE void toggle(const QString& code);
    // The row of the group's header, or -1.
    Q_INVOKABLE int headerRow(const QString& code) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void apisChanged();
    void pageChanged();
    void languageChanged();
    void serverCountChanged();

private:
    struct Row {
        int group;  // index into m_groups
        int server; // index into the group's servers; -1 for the header
    };

    void rebuild();
    QList<Row> rowsOf(int group) const;

    QPointer<APIs> m_apis;
    QMetaObject::Connection m_apisConnection;
    Page m_page = Proxy;
    QString m_language;
    VpnList m_catalogue;
    QList<RegionGroup> m_groups;
    QList<Row> m_rows;
    int m_serverCount = 0;
    // Region code to expanded; absent means collapsed. Lives as long as the page.
    QHash<QString, bool> m_expanded;
};
