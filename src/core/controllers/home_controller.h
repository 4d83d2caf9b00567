#pragma once

#include "helpers/registry.h"
#include "models/psiphon_config.h"
#include "models/vpn.h"
#include "no_data_watch.h"
#include "services/connection_selection.h"
#include "services/vpn/vpn_backend.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

// Turns the user's connect and disconnect into backend calls; owns the backend, the selected
// server, the Psiphon region, the mode and the connection state the screens show; counts
// connection time. Selections are stored once, here; readers ask this controller or follow its
// signals.
class HomeController : public Controller, public ConnectionSelection {
    Q_OBJECT
    Q_PROPERTY(Vpn vpn READ vpn NOTIFY vpnChanged)
    Q_PROPERTY(QString vpnState READ vpnState NOTIFY vpnStateChanged)
    Q_PROPERTY(QString vpnMode READ vpnModeName NOTIFY vpnModeChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
    Q_PROPERTY(VpnStatusData status READ statusOrEmpty NOTIFY statusChanged)
    Q_PROPERTY(qint64 totalConnectionTime READ totalConnectionTime NOTIFY totalConnectionTimeChanged)
    Q_PROPERTY(QString psiphonRegion READ psiphonRegion NOTIFY psiphonRegionChanged)
    Q_PROPERTY(bool chinaModeAvailable READ chinaModeAvailable NOTIFY psiphonConfigChanged)
    // Connected, but the received counter has stood still for 20 s while the sent one moved.
    Q_PROPERTY(bool noDataComingBack READ noDataComingBack NOTIFY noDataComingBackChanged)

public:
    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    void onInit() override { init(); }

    // Makes sure a backend for the current mode exists.
    void init();
    // The power button: connects while disconnected, otherwise disconnects.
    void connectToVpn(const Vpn& vpn);
    void connect(const Vpn& vpn);
    void disConnect();
    void switchMode(VpnMode mode);
    void startConnectionTimer();
    void saveConnectedServer(const Vpn& vpn);
    // False, with the notice "No Internet Connection", only when the system is plainly offline.
    QCoro::Task<bool> checkInternetConnection();
    static QString getFileSizeString(qint64 bytes);
    // The China-mode configuration in force, as stored; read again only when the store changes.
    const PsiphonConfig& psiphonConfig() const { return m_psiphonConfig; }
    bool chinaModeAvailable() const { return m_psiphonConfig.usable(); }

    // The profile with data-cipher lines added for servers that only name an old CBC cipher.
    static QString _withDataCiphers(QString profile);

    Vpn vpn() const { return m_vpn; }
    Vpn selectedVpn() const override { return m_vpn; }
    QString vpnState() const override { return m_vpnState; }
    // Selects `server` and stores it ("vpn").
    void setSelectedVpn(const Vpn& server) override;
    // The Psiphon egress region ("psiphonRegion"; "" for automatic); setting it stores it.
    QString psiphonRegion() const { return m_psiphonRegion; }
    void setPsiphonRegion(const QString& code);
    VpnMode vpnMode() const { return m_vpnMode; }
    QString vpnModeName() const { return vpnModeStoredName(m_vpnMode); }
    const std::optional<VpnStatusData>& status() const { return m_status; }
    bool hasStatus() const { return m_status.has_value(); }
    VpnStatusData statusOrEmpty() const { return m_status.value_or(VpnStatusData()); }
    qint64 totalConnectionTime() const { return m_totalConnectionTime; }
    VpnBackend* backend() const { return m_backend.get(); }
    bool timerRunning() const { return m_connectionTimer.isActive(); }
    bool noDataComingBack() const { return m_noData.noDataComingBack(); }
    // Whether data came back since the tunnel last reached "connected".
    bool dataCameBack() const { return m_noData.dataCameBack(); }
    // Why the backend gave the latest connect up by itself; empty when it did not.
    QString failure() const { return m_backend ? m_backend->failure() : QString(); }

    // Screenshots and benchmarks only: shows `stage` and `status` as if a backend had reported
    // them. No tunnel, no timer, no reports.
    void _previewConnection(const QString& stage, const std::optional<VpnStatusData>& status);
    // Screenshots only: shows or hides the no-data warning.
    void _previewNoData(bool shown);

signals:
    void vpnChanged();
    void vpnStateChanged();
    void vpnModeChanged();
    void statusChanged();
    void totalConnectionTimeChanged();
    void psiphonRegionChanged();
    void psiphonConfigChanged();
    // Every stage a backend reports, as it arrives (also a repeated one).
    void stageReceived(const QString& stage);
    void noDataComingBackChanged();
    // A connect or disconnect was asked for (by any front end), before the backend hears of it.
    void connectRequested();
    void disconnectRequested();

private:
    void onStage(const QString& stage);
    void onStatus(const VpnStatusData& status);
    void onTick();
    void setVpnState(const QString& stage);
    // Follows writes to the store by others (a sign-out, a new configuration).
    void onStoreChanged(const QString& key);
    void readPsiphonConfig();
    void setNoDataWatchRestarted();
    // Stops counting, stores the time and reports usage and inactivity.
    void endSession();

    Vpn m_vpn;
    QString m_vpnState = VpnStage::disconnected;
    VpnMode m_vpnMode;
    QString m_psiphonRegion;
    PsiphonConfig m_psiphonConfig = PsiphonConfig::empty();
    std::unique_ptr<VpnBackend> m_backend;
    std::optional<VpnMode> m_backendMode;
    std::optional<VpnStatusData> m_status;
    QTimer m_connectionTimer;
    qint64 m_totalConnectionTime = 0;
    // From a connect request until the connection ends (by request or on its own).
    bool m_sessionOpen = false;
    NoDataWatch m_noData;
    QElapsedTimer m_clock;
};
