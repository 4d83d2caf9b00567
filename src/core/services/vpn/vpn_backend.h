#pragma once

#include <QCoroTask>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

// The two connection modes: OpenVPN to a catalogue server, or the Psiphon tunnel.
enum class VpnMode { international, china };

// "international" or "china"; any other stored text means international.
VpnMode vpnModeFromStored(const QString& text);
QString vpnModeStoredName(VpnMode mode);

// A snapshot of the running connection: elapsed "HH:MM:SS" and the byte counters as decimal text.
struct VpnStatusData {
    Q_GADGET
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString byteIn MEMBER byteIn)
    Q_PROPERTY(QString byteOut MEMBER byteOut)

public:
    QString duration = QStringLiteral("00:00:00");
    QString byteIn = QStringLiteral("0");
    QString byteOut = QStringLiteral("0");

    bool operator==(const VpnStatusData&) const = default;
};
Q_DECLARE_METATYPE(VpnStatusData)

// The stage vocabulary that backends emit and screens show.
namespace VpnStage {
inline const QString connecting = QStringLiteral("connecting");
inline const QString waitConnection = QStringLiteral("wait_connection");
inline const QString authenticating = QStringLiteral("authenticating");
inline const QString getConfig = QStringLiteral("get_config");
inline const QString assignIp = QStringLiteral("assign_ip");
inline const QString connected = QStringLiteral("connected");
inline const QString reconnect = QStringLiteral("reconnect");
inline const QString denied = QStringLiteral("denied");
inline const QString disconnecting = QStringLiteral("disconnecting");
inline const QString disconnected = QStringLiteral("disconnected");
inline const QString idle = QStringLiteral("idle");

// How the controller stores a backend's stage: "idle" and "" count as "disconnected".
QString normalised(const QString& stage);
} // namespace VpnStage

using StageListener = std::function<void(const QString& stage)>;
using StatusListener = std::function<void(const VpnStatusData& status)>;

// What the Psiphon backend reads from a connect request; the OpenVPN backend reads the credentials.
struct VpnConnectOptions {
    QString username;
    QString password;
    QString psiphonClientConfig;
    QString psiphonServerEntries;
};

// What every tunnel backend offers. Listeners are called synchronously on the event loop.
class VpnBackend {
public:
    VpnBackend(StageListener onStage, StatusListener onStatus)
        : onStage(std::move(onStage)), onStatus(std::move(onStatus)) {}
    virtual ~VpnBackend() = default;
    VpnBackend(const VpnBackend&) = delete;
    VpnBackend& operator=(const VpnBackend&) = delete;

    // Called once right after creation, with a second pair of listeners.
    virtual QCoro::Task<> initialize(StageListener stage, StatusListener status) = 0;
    // Completes when the start attempt has ended (tunnel being set up, or failed), not when it is up.
    virtual QCoro::Task<> connect(QString config, VpnConnectOptions options) = 0;
    // Returns at once; the stop runs in the background and ends with "disconnected".
    virtual void disconnect() = 0;
    // Called before the controller replaces this backend: stop timers, drop subscriptions.
    virtual void shutdown() {}
    // Why the latest connect was given up by the backend itself ("certificate", "no_answer",
    // "denied", ...); empty when it was not.
    virtual QString failure() const { return QString(); }

protected:
    void emitStage(const QString& stage) const {
        if (onStage)
            onStage(stage);
    }
    void emitStatus(const VpnStatusData& status) const {
        if (onStatus)
            onStatus(status);
    }

    StageListener onStage;
    StatusListener onStatus;
};
