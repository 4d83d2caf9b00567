#pragma once

#include "helpers/registry.h"
#include "models/psiphon_config.h"
#include "models/vpn.h"
#include "services/connection_selection.h"
#include "services/vpn/vpn_backend.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

// Turns the user's connect and disconnect into backend calls; owns the backend, the selected
// server, the mode and the connection state the screens show; counts connection time.
class HomeController : public Controller, public ConnectionSelection {
    Q_OBJECT
    Q_PROPERTY(Vpn vpn READ vpn NOTIFY changed)
    Q_PROPERTY(QString vpnState READ vpnState NOTIFY changed)
    Q_PROPERTY(QString vpnMode READ vpnModeName NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(VpnStatusData status READ statusOrEmpty NOTIFY changed)
    Q_PROPERTY(qint64 totalConnectionTime READ totalConnectionTime NOTIFY changed)
    Q_PROPERTY(bool chinaModeAvailable READ chinaModeAvailable NOTIFY changed)

public:
    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    void onInit() override { init(); }

    // Makes sure a backend for the current mode exists.
    void init();
    // The power button: connects while disconnected, otherwise disconnects.
    QCoro::Task<> connectToVpn(Vpn vpn);
    QCoro::Task<> connect(Vpn vpn);
    void disConnect();
    QCoro::Task<> switchMode(VpnMode mode);
    void startConnectionTimer();
    void saveConnectedServer(const Vpn& vpn);
    // False, with the notice "No Internet Connection", only when the system is plainly offline.
    QCoro::Task<bool> checkInternetConnection();
    static QString getFileSizeString(qint64 bytes);
    // The China-mode configuration in force, read anew from the store.
    PsiphonConfig psiphonConfig() const;
    bool chinaModeAvailable() const { return psiphonConfig().usable(); }

    // The profile with data-cipher lines added for servers that only name an old CBC cipher.
    static QString _withDataCiphers(QString profile);

    Vpn vpn() const { return m_vpn; }
    QString vpnState() const override { return m_vpnState; }
    void setSelectedVpn(const Vpn& server) override;
    VpnMode vpnMode() const { return m_vpnMode; }
    QString vpnModeName() const { return vpnModeStoredName(m_vpnMode); }
    const std::optional<VpnStatusData>& status() const { return m_status; }
    bool hasStatus() const { return m_status.has_value(); }
    VpnStatusData statusOrEmpty() const { return m_status.value_or(VpnStatusData()); }
    qint64 totalConnectionTime() const { return m_totalConnectionTime; }
    VpnBackend* backend() const { return m_backend.get(); }
    bool timerRunning() const { return m_connectionTimer.isActive(); }

    // Screenshots and benchmarks only: shows `stage` and `status` as if a backend had reported
    // them. No tunnel, no timer, no reports.
    void _previewConnection(const QString& stage, const std::optional<VpnStatusData>& status);

signals:
    void changed();
    // Every stage a backend reports, as it arrives.
    void stageReceived(const QString& stage);

private:
    void onStage(const QString& stage);
    void onStatus(const VpnStatusData& status);
    void onTick();
    // Stops counting, stores the time and reports usage and inactivity.
    void endSession();

    Vpn m_vpn;
    QString m_vpnState = VpnStage::disconnected;
    VpnMode m_vpnMode;
    std::unique_ptr<VpnBackend> m_backend;
    std::optional<VpnMode> m_backendMode;
    std::optional<VpnStatusData> m_status;
    QTimer m_connectionTimer;
    qint64 m_totalConnectionTime = 0;
    // From a connect request until the connection ends (by request or on its own).
    bool m_sessionOpen = false;
};
