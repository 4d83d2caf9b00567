/*
 * Drives the Psiphon plug-in through its method channel and follows it through its event channel.
 * State events set the stage, and byte events add to counters reset on each "connecting". A
 * one-second ticker reports elapsed time and totals while connected. Stages and status go to the
 * base class's listeners and, once initialize has run, to a second pair as well.
 */
#include "psiphon_vpn_backend.h"

#include "psiphon_channels.h"

#include <QDebug>
#include <QPointer>
#include <QVariantMap>

using namespace std::chrono_literals;

namespace {

// A number of the plug-in's event as a whole number; missing or unreadable counts as 0.
qint64 wholeNumber(const QVariant& value) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : 0;
}

// Pads to at least two digits; 100 hours stays "100".
QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

PsiphonVpnBackend::PsiphonVpnBackend(StageListener onStage, StatusListener onStatus)
    : VpnBackend(std::move(onStage), std::move(onStatus)) {}

QCoro::Task<> PsiphonVpnBackend::initialize(StageListener stage, StatusListener status) {
    // A later initialize replaces the earlier second pair.
    m_secondStage = std::move(stage);
    m_secondStatus = std::move(status);
    _listen();
    co_return;
}

QCoro::Task<> PsiphonVpnBackend::connect(QString, VpnConnectOptions options) {
    // alive becomes null if the backend is destroyed during an await, so no member is touched
    // after resuming.
    QPointer<QObject> alive(&m_lifetime);
    // The subscription must exist before the plug-in starts reporting.
    _listen();
    // Only the first listener: the plug-in's own "connecting" reaches both and starts the clock.
    emitStage(VpnStage::connecting);

    const MethodChannel channel(PsiphonChannels::methods);
    try {
        const QVariant prepared = co_await channel.invokeMethod(QStringLiteral("prepare"));
        if (!alive)
            co_return;
        // Anything but a boolean true, such as null or a string "true", is taken as a refusal.
        if (prepared.typeId() != QMetaType::Bool || !prepared.toBool()) {
            emitStage(VpnStage::disconnected);
            co_return;
        }
        QVariantMap arguments;
        // An empty config is sent as an empty JSON object.
        arguments.insert(QStringLiteral("config"), options.psiphonClientConfig.isEmpty()
                                                       ? QStringLiteral("{}")
                                                       : options.psiphonClientConfig);
        arguments.insert(QStringLiteral("entries"), options.psiphonServerEntries);
        // The result of start is ignored; the outcome arrives as state events.
        co_await channel.invokeMethod(QStringLiteral("start"), arguments);
    } catch (const PlatformError& error) {
        qWarning().noquote() << "Psiphon plug-in refused to start:" << error.code << error.message;
        if (alive)
            emitStage(VpnStage::disconnected);
    }
}

void PsiphonVpnBackend::disconnect() {
    // Not awaited: the stage change arrives as the plug-in's events.
    _sendStop();
}

QCoro::Task<> PsiphonVpnBackend::_sendStop() {
    try {
        co_await MethodChannel(PsiphonChannels::methods).invokeMethod(QStringLiteral("stop"));
    } catch (const PlatformError& error) {
        qWarning().noquote() << "Psiphon plug-in failed to stop:" << error.code << error.message;
    }
}

void PsiphonVpnBackend::shutdown() {
    _stopTicker();
    m_subscription.cancel();
}

void PsiphonVpnBackend::_listen() {
    // Returns early so that calls from both initialize and connect keep a single subscription.
    if (m_subscription.isActive())
        return;
    // Errors on the stream are ignored; the subscription stays.
    m_subscription =
        EventChannel(PsiphonChannels::events).listen([this](const QVariant& event) { _onEvent(event); });
}

void PsiphonVpnBackend::_onEvent(const QVariant& event) {
    const int type = event.typeId();
    // Events that are not maps are dropped without a stage change.
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return;
    const QVariantMap fields = event.toMap();
    const QString kind = fields.value(QStringLiteral("event")).toString();
    if (kind == QLatin1String("state")) {
        _onState(fields.value(QStringLiteral("state")).toString());
    } else if (kind == QLatin1String("bytes")) {
        // Each bytes event is added to the running totals, which "connecting" resets to zero.
        m_bytesDown += wholeNumber(fields.value(QStringLiteral("down")));
        m_bytesUp += wholeNumber(fields.value(QStringLiteral("up")));
        _emitStatus();
    }
}

void PsiphonVpnBackend::_onState(const QString& state) {
    // Any state other than these three, an empty one included, is treated as disconnected.
    if (state == VpnStage::connecting) {
        m_stopwatch.resetAndStart();
        m_bytesDown = 0;
        m_bytesUp = 0;
        _startTicker();
        _emitStageToBoth(VpnStage::connecting);
    } else if (state == VpnStage::connected || state == VpnStage::disconnecting) {
        _emitStageToBoth(state);
    } else {
        m_stopwatch.stop();
        _stopTicker();
        _emitStageToBoth(VpnStage::disconnected);
    }
}

void PsiphonVpnBackend::_emitStatus() {
    VpnStatusData status;
    status.duration = _formatDuration(m_stopwatch.elapsed());
    status.byteIn = QString::number(m_bytesDown);
    status.byteOut = QString::number(m_bytesUp);
    emitStatus(status);
    if (m_secondStatus)
        m_secondStatus(status);
}

void PsiphonVpnBackend::_startTicker() {
    // Stopping first keeps at most one ticker running when "connecting" arrives twice.
    _stopTicker();
    m_ticker = std::make_unique<QTimer>();
    // Precise, so that each tick's duration is one second more than the previous one's.
    m_ticker->setTimerType(Qt::PreciseTimer);
    m_ticker->setInterval(1s);
    // The ticker is the context, so the lambda goes away with it.
    QObject::connect(m_ticker.get(), &QTimer::timeout, m_ticker.get(), [this] { _emitStatus(); });
    m_ticker->start();
}

void PsiphonVpnBackend::_stopTicker() {
    if (!m_ticker)
        return;
    m_ticker->stop();
    // Removes the timeout connection at once, since the object itself lives on until deleteLater
    // runs.
    m_ticker->disconnect();
    // Deleted later: this may run from the ticker's own tick, through a listener.
    m_ticker.release()->deleteLater();
}

void PsiphonVpnBackend::_emitStageToBoth(const QString& stage) const {
    emitStage(stage);
    if (m_secondStage)
        m_secondStage(stage);
}

QString PsiphonVpnBackend::_formatDuration(std::chrono::milliseconds elapsed) {
    // Example: 3 725 000 ms gives 3725 s, 62 min and 1 h, so "01:02:05".
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const qint64 totalMinutes = totalSeconds / 60;
    const qint64 hours = totalMinutes / 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(totalMinutes - 60 * hours) + QLatin1Char(':') +
           twoDigits(totalSeconds - 60 * totalMinutes);
}
