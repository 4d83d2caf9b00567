#pragma once

#include "openvpn_failure.h"
#include "vpn_backend.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

class QTcpSocket;

// The international-mode backend: OpenVPN run as root through `sudo` from a root-owned copy,
// steered over its management interface on 127.0.0.1:15768.
//
// The tunnel's state is process-wide: every instance sees the same OpenVPN, the same management
// connection and the same generation counter. Each connect and each disconnect raises the
// counter; a connect whose number is no longer current gives up (before launch) or kills the
// OpenVPN it started (after launch).
class MacVpnBackend : public VpnBackend {
public:
    MacVpnBackend(StageListener onStage, StatusListener onStatus);

    QCoro::Task<> initialize(StageListener stage, StatusListener status) override;
    QCoro::Task<> connect(QString config, VpnConnectOptions options) override;
    void disconnect() override;
    QString failure() const override { return lastFailure; }

    // Installs the root-owned copy and its sudoers rule after one administrator authorisation.
    // Shows its own notices; true when the copy is usable without a password afterwards.
    static QCoro::Task<bool> enablePasswordless();
    static QCoro::Task<bool> isPasswordlessEnabled();
    static QCoro::Task<std::optional<QString>> bundledOpenvpnPath();

    // The profile as written to disk: default cipher lines and "auth-user-pass" appended when the
    // text lacks them.
    static QString profileWithAdditions(QString profile, const QString& username);
    // The launcher's argument list; with the kill switch, the launcher sets up its firewall table
    // before OpenVPN starts.
    static QStringList openvpnArguments(const QString& profilePath, const QString& logPath,
                                        bool killSwitch = false);
    // Elapsed seconds as "HH:MM:SS"; hours are not limited to two digits.
    static QString durationText(qint64 seconds);

private:
    // Process control.
    static QCoro::Task<std::optional<QString>> _rootOpenvpnIfEnabled();
    static QCoro::Task<> _terminateStale();
    static bool _launchSudo(const QString& executable, const QStringList& arguments);
    QCoro::Task<> _stopVpn();
    static QCoro::Task<> _sigtermFresh();
    static QCoro::Task<> _writeDiag(QString tag, QString message);
    void _emitStage(const QString& stage) const { emitStage(stage); }

    // Management client.
    QCoro::Task<> _attachManagement(int n);
    static void _send(const QString& command);
    void _onMgmtData(const QByteArray& bytes);
    void _handleLine(const QString& line);
    void _handleState(const QString& text);
    void _handleByteCount(const QString& text);
    void _handleHold(const QString& text);
    void _handleLog(const QString& text);
    // Ends a connect that cannot succeed: diagnostic line, notice, then the full stop.
    void _giveUp(OpenvpnFailure failure, const QString& why);
    static QString _durationString();
    static QString _quote(const QString& text);
    void _handleExit(QTcpSocket* connection);
    static void _release(QTcpSocket* connection);
    // Ends this process's own management connection, telling its OpenVPN to stop first.
    static void _dropPersistentConnection();
    // Copies the launcher's and the DNS helper's new lines ("corvavpn: ...") from OpenVPN's log
    // into the diagnostic log.
    static void _copyLauncherLines();

    // Lives as long as this backend: the context of its socket subscriptions, and what its
    // coroutines check after each suspension.
    QObject m_lifetime;
    // Bounds how long a connect may try before it reaches CONNECTED.
    QTimer m_connectLimit;
    int m_limitGeneration = 0;

    static inline QPointer<QTcpSocket> managementSocket;
    static inline std::optional<QDateTime> connectedSince;
    static inline std::optional<QString> authUsername;
    static inline std::optional<QString> authPassword;
    static inline QString lineBuffer;
    static inline int generation = 0;
    // The failed attempts of the running connect, until it first reaches CONNECTED.
    static inline OpenvpnAttempts attempts;
    static inline bool reachedConnected = false;
    // The hold OpenVPN announces on a new management connection is released with the first commands.
    static inline bool initialHoldReleased = false;
    static inline QString lastFailure;
    // The running OpenVPN was started with the kill switch: its table stays when the tunnel drops
    // by itself, and a stop removes it.
    static inline bool killSwitchActive = false;
    // The running OpenVPN's log, and how much of it has been looked through.
    static inline QString openvpnLogPath;
    static inline qint64 openvpnLogSeen = 0;
};
