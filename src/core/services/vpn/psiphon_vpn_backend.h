#pragma once

#include "helpers/platform_channels.h"
#include "helpers/stopwatch.h"
#include "vpn_backend.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

// The China-mode backend: the tunnel is made by the Psiphon plug-in, commanded over the channel
// "corvavpn/psiphon" and followed on "corvavpn/psiphon/events". The plug-in reports states and
// byte increments; this backend turns them into stages and status snapshots and measures the
// connection time itself, from the plug-in's "connecting".
class PsiphonVpnBackend : public VpnBackend {
public:
    PsiphonVpnBackend(StageListener onStage, StatusListener onStatus);

    QCoro::Task<> initialize(StageListener stage, StatusListener status) override;
    QCoro::Task<> connect(QString config, VpnConnectOptions options) override;
    void disconnect() override;

    // Stops the ticker and cancels the event subscription. The controller calls it before it
    // replaces this backend; the backend is not used afterwards.
    void shutdown() override;

    // Whole hours, minutes and seconds, each at least two digits, joined by ":".
    static QString _formatDuration(std::chrono::milliseconds elapsed);

private:
    void _listen();
    void _onEvent(const QVariant& event);
    void _onState(const QString& state);
    void _emitStatus();
    void _startTicker();
    void _stopTicker();
    // To `onStage` and then to the second stage listener.
    void _emitStageToBoth(const QString& stage) const;
    static QCoro::Task<> _sendStop();

    StageListener m_secondStage;
    StatusListener m_secondStatus;
    EventSubscription m_subscription;
    std::unique_ptr<QTimer> m_ticker;
    qint64 m_bytesDown = 0;
    qint64 m_bytesUp = 0;
    Stopwatch m_stopwatch;
    // What connect checks after each suspension: the backend may be gone by then.
    QObject m_lifetime;
};
