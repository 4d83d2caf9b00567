#pragma once

#include "helpers/registry.h"
#include "models/ip_details.h"
#include "models/vpn.h"
#include "services/connection_selection.h"
#include "services/http_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// The service client: the server catalogue, settings, Psiphon configuration, usage reports and
// the IP lookup. One registered instance holds the catalogue; short-lived ones send reports.
class APIs : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int serverCount READ serverCount NOTIFY changed)

public:
    explicit APIs(QObject* parent = nullptr);
    ~APIs() override;

    // Starts the settings, catalogue, account and Psiphon loads, in that order, none awaited.
    void onInit() override;

    bool isLoading() const { return m_isLoading; }
    const VpnList& servers() const { return m_servers; }
    int serverCount() const { return int(m_servers.size()); }
    const QString& token() const { return m_token; }
    std::optional<QDateTime> serversLoadedAt() const { return m_serversLoadedAt; }
    // Moves the last successful load back in time (tests of the staleness rule).
    void _setServersLoadedAt(const QDateTime& when) { m_serversLoadedAt = when; }

    // The controller whose stage and selection the catalogue keeps valid; none means disconnected.
    void setConnection(ConnectionSelection* connection) { m_connection = connection; }

    // Concurrent callers share one request; never fails.
    QCoro::Task<> loadServers();
    // Loads unless the last successful load is less than 60 s old.
    QCoro::Task<> refreshServersIfStale();
    QCoro::Task<> loadData();
    QCoro::Task<> loadPsiphonConfig();
    QCoro::Task<> refreshAccount();
    QCoro::Task<> storeDataUage();
    QCoro::Task<> updateUserStatus(bool active);
    // Looks up the public address. Never fails: on failure the error is shown and nothing returned,
    // so the caller keeps what it showed.
    // The public address and what the IP-lookup service knows of it; nothing (after an error
    // notice) when the lookup fails or gets no answer within kIpLookupTimeLimit.
    QCoro::Task<std::optional<IPDetails>> getIPDetails();
    static constexpr std::chrono::seconds kIpLookupTimeLimit{20};

    static QString getDeviceId();
    static QString getDeviceName();

    VpnList _usable(const VpnList& list) const;
    void _ensureSelectedServer();

signals:
    void changed();
    void serversLoadFinished();

private:
    QCoro::Task<> _loadServers();
    // Runs `task` with isLoading set.
    QCoro::Task<> whileLoading(QCoro::Task<> task);
    // A GET of `path` with the JSON and Bearer headers of this client's token.
    HttpRequest authorizedGet(const QString& path) const;
    void setLoading(bool loading);

    bool m_isLoading = false;
    QString m_token;
    VpnList m_servers;
    ConnectionSelection* m_connection = nullptr;
    bool m_serversInFlight = false;
    std::optional<QDateTime> m_serversLoadedAt;
};
