/*
 * Owns the VPN backend for the current mode and drives a connection session: connectToVpn toggles
 * between connect and disConnect, stages and traffic counters come back through onStage and
 * onStatus, and a one-second timer adds up connection time and data usage in the preference store.
 * A session opens in connect and closes in endSession, from disConnect or from a disconnected
 * stage the tunnel reached on its own; closing stops the timer and reports usage and activity.
 * Selection, region, Psiphon config and total time are mirrored from the store and follow its
 * changed signal.
 */
#include "home_controller.h"

#include "helpers/connectivity.h"
#include "helpers/detached_task.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "services/usage_reports.h"
#include "services/vpn/create_vpn_backend.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace {

void reportUsage() {
    runDetached(UsageReports::storeDataUsage(), QStringLiteral("Reporting the data usage"));
}

void reportActivity(bool active) {
    runDetached(UsageReports::updateUserStatus(active), QStringLiteral("Reporting the user's activity"));
}

// Accepts only a string of ASCII digits, so "", "-1", "+5" or "1.5" give nullopt; a digit string
// too large for qint64 fails toLongLong and gives nullopt too.
std::optional<qint64> decimal(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

HomeController::HomeController(QObject* parent)
    : Controller(parent), m_vpn(Pref::vpn()), m_vpnMode(vpnModeFromStored(Pref::vpnMode())),
      m_psiphonRegion(Pref::psiphonRegion()), m_totalConnectionTime(Pref::totalConnectionTime()) {
    readPsiphonConfig();
    m_connectionTimer.setInterval(1000);
    m_clock.start();
    QObject::connect(&m_connectionTimer, &QTimer::timeout, this, &HomeController::onTick);
    QObject::connect(Pref::box(), &KeyValueBox::changed, this, &HomeController::onStoreChanged);
}

HomeController::~HomeController() {
    if (m_backend)
        m_backend->shutdown();
}

// Keeps the backend when it was built for the current mode; otherwise shuts the old one down and
// builds a new one. The listeners hold a QPointer, so callbacks arriving after this controller is
// gone are dropped.
void HomeController::init() {
    if (m_backend && m_backendMode == m_vpnMode)
        return;
    if (m_backend)
        m_backend->shutdown();
    QPointer<HomeController> self(this);
    m_backend = createVpnBackend(
        m_vpnMode,
        [self](const QString& stage) {
            if (self)
                self->onStage(stage);
        },
        [self](const VpnStatusData& status) {
            if (self)
                self->onStatus(status);
        });
    m_backendMode = m_vpnMode;
    // Stages already arrive through the first pair of listeners.
    runDetached(m_backend->initialize([](const QString&) {},
                                      [self](const VpnStatusData& status) {
                                          if (self)
                                              self->onStatus(status);
                                      }),
                QStringLiteral("Initialising the VPN backend"));
}

void HomeController::setVpnState(const QString& stage) {
    if (stage == m_vpnState)
        return;
    m_vpnState = stage;
    // The watch covers one connected stretch at a time.
    setNoDataWatchRestarted();
    emit vpnStateChanged();
}

void HomeController::onStage(const QString& stage) {
    const QString normalised = VpnStage::normalised(stage);
    // A tunnel that ended on its own (failed start, drop, denied login) ends the session too.
    if (normalised == VpnStage::disconnected && m_sessionOpen) {
        endSession();
        Pref::setIsVpnConnected(false);
    }
    setVpnState(normalised);
    emit stageReceived(m_vpnState);
}

void HomeController::onStatus(const VpnStatusData& status) {
    m_status = status;
    // Counters feed the no-data watch only while connected; noDataComingBackChanged is emitted
    // only when onCounters returns true.
    if (m_vpnState == VpnStage::connected &&
        m_noData.onCounters(status.byteIn, status.byteOut, m_clock.elapsed())) {
        if (m_noData.noDataComingBack())
            qInfo().noquote() << "No data is coming back from the server.";
        emit noDataComingBackChanged();
    }
    emit statusChanged();
}

void HomeController::setNoDataWatchRestarted() {
    const bool wasShown = m_noData.noDataComingBack();
    m_noData.restart();
    if (wasShown)
        emit noDataComingBackChanged();
}

// A toggle: only the disconnected state starts a connection; any other state, including one still
// connecting, stops it. China mode without chinaModeAvailable() only shows the error.
void HomeController::connectToVpn(const Vpn& vpn) {
    init();
    if (m_vpnMode == VpnMode::china && !chinaModeAvailable()) {
        MyDialogs::error(QStringLiteral("中国增强模式暂不可用，请稍后再试"));
        return;
    }
    if (m_vpnState == VpnStage::disconnected) {
        Pref::setIsVpnConnected(true);
        connect(vpn);
    } else {
        disConnect();
    }
}

// Adds data-ciphers lines after a CBC cipher line when the profile has none: "cipher AES-256-CBC"
// becomes that line followed by "data-ciphers 'AES-256-CBC'" and "data-ciphers-fallback
// 'AES-256-CBC'". After one cipher is handled the profile contains data-ciphers, so the other is
// skipped, and a profile that already has data-ciphers comes back unchanged.
QString HomeController::_withDataCiphers(QString profile) {
    for (const char* cipher : {"AES-128-CBC", "AES-256-CBC"}) {
        const QString line = QStringLiteral("cipher ") + QLatin1String(cipher);
        if (profile.contains(line) && !profile.contains(QLatin1String("data-ciphers"))) {
            profile.replace(line,
                            line + QStringLiteral("\n    data-ciphers '%1'\n    data-ciphers-fallback '%1'")
                                       .arg(QLatin1String(cipher)));
        }
    }
    return profile;
}

void HomeController::connect(const Vpn& vpn) {
    QPointer<HomeController> self(this);
    // Emitted before the session opens, so listeners such as ConnectionNotices enter their
    // starting phase before any stage of this start arrives.
    emit connectRequested();
    m_sessionOpen = true;
    VpnConnectOptions options;
    QString profile;
    if (m_vpnMode == VpnMode::china) {
        options.psiphonClientConfig = m_psiphonConfig.buildClientConfigJson(m_psiphonRegion);
        options.psiphonServerEntries = m_psiphonConfig.embeddedServerEntries;
    } else {
        profile = _withDataCiphers(vpn.serverAddress);
        options.username = vpn.username;
        options.password = vpn.password;
    }
    // Not awaited: the start runs on while the counting begins.
    runDetached(m_backend->connect(profile, options), QStringLiteral("Starting the VPN"));
    // A start that failed at once has already ended the session.
    if (!self || !m_sessionOpen)
        return;
    startConnectionTimer();
    reportActivity(true);
    if (m_vpnMode == VpnMode::international)
        saveConnectedServer(vpn);
}

void HomeController::startConnectionTimer() {
    m_connectionTimer.start();
}

// Adds one second per tick and stores it, then stores byteIn plus byteOut as the usage, e.g.
// "1200" and "800" give 2000. With no status yet the usage stored is 0; if either counter is not a
// decimal string only the time is stored.
void HomeController::onTick() {
    ++m_totalConnectionTime;
    Pref::setTotalConnectionTime(m_totalConnectionTime);
    qint64 usage = 0;
    if (m_status) {
        const auto in = decimal(m_status->byteIn);
        const auto out = decimal(m_status->byteOut);
        if (!in || !out) {
            emit totalConnectionTimeChanged();
            return;
        }
        usage = *in + *out;
    }
    Pref::setTotalDataUsage(usage);
    emit totalConnectionTimeChanged();
}

// Called from disConnect and from onStage; clearing m_sessionOpen first is what makes the later
// caller skip it.
void HomeController::endSession() {
    m_sessionOpen = false;
    m_connectionTimer.stop();
    Pref::setTotalConnectionTime(m_totalConnectionTime);
    reportUsage();
    reportActivity(false);
}

void HomeController::disConnect() {
    // The request goes out before the backend stops, so listeners leave their session state first
    // and the disconnected stage that follows is not taken for a drop.
    emit disconnectRequested();
    qInfo().noquote() << "Disconnecting VPN and canceling the timer.";
    endSession();
    if (m_backend)
        m_backend->disconnect();
    Pref::setIsVpnConnected(false);
    setVpnState(VpnStage::disconnected);
}

// A running tunnel is stopped before the mode changes, since init() then shuts down the old mode's
// backend and builds the new one.
void HomeController::switchMode(VpnMode mode) {
    if (mode == m_vpnMode)
        return;
    if (m_vpnState != VpnStage::disconnected)
        disConnect();
    m_vpnMode = mode;
    Pref::setVpnMode(vpnModeStoredName(mode));
    init();
    emit vpnModeChanged();
}

// Keeps at most ten recent servers, newest first, one per server address: connecting to the third
// entry moves it to the front and the list keeps its length.
void HomeController::saveConnectedServer(const Vpn& vpn) {
    VpnList recent = Pref::recentServers();
    recent.removeIf([&vpn](const Vpn& server) { return server.serverAddress == vpn.serverAddress; });
    recent.prepend(vpn);
    if (recent.size() > 10)
        recent.resize(10);
    Pref::setRecentServers(recent);
}

// Feeds the watch two samples quietLimitMs apart in which the incoming counter stays at 0 while
// the outgoing one rises, so it shows the notice as if data had stopped coming back.
void HomeController::_previewNoData(bool shown) {
    if (shown == m_noData.noDataComingBack())
        return;
    m_noData.restart();
    if (shown) {
        m_noData.onCounters(QStringLiteral("0"), QStringLiteral("0"), 0);
        m_noData.onCounters(QStringLiteral("0"), QStringLiteral("1"), NoDataWatch::quietLimitMs);
    }
    emit noDataComingBackChanged();
}

void HomeController::_previewConnection(const QString& stage, const std::optional<VpnStatusData>& status) {
    setVpnState(VpnStage::normalised(stage));
    m_status = status;
    emit statusChanged();
}

// Stores the server even when unchanged but emits vpnChanged only on a change; onStoreChanged then
// finds the member already equal and stays silent.
void HomeController::setSelectedVpn(const Vpn& server) {
    const bool changed = !(server == m_vpn);
    m_vpn = server;
    Pref::setVpn(server);
    if (changed)
        emit vpnChanged();
}

void HomeController::setPsiphonRegion(const QString& code) {
    const bool changed = code != m_psiphonRegion;
    m_psiphonRegion = code;
    Pref::setPsiphonRegion(code);
    if (changed)
        emit psiphonRegionChanged();
}

void HomeController::onStoreChanged(const QString& key) {
    if (key == QLatin1String("vpn")) {
        const Vpn stored = Pref::vpn();
        if (!(stored == m_vpn)) {
            m_vpn = stored;
            emit vpnChanged();
        }
    } else if (key == QLatin1String("psiphonRegion")) {
        const QString stored = Pref::psiphonRegion();
        if (stored != m_psiphonRegion) {
            m_psiphonRegion = stored;
            emit psiphonRegionChanged();
        }
    } else if (key == QLatin1String("psiphonConfigJson")) {
        readPsiphonConfig();
        emit psiphonConfigChanged();
    } else if (key == QLatin1String("totalConnectionTime")) {
        // The account's total arrives from the service after a sign-in; counting goes on from it.
        const qint64 stored = Pref::totalConnectionTime();
        if (stored != m_totalConnectionTime) {
            m_totalConnectionTime = stored;
            emit totalConnectionTimeChanged();
        }
    }
}

QCoro::Task<bool> HomeController::checkInternetConnection() {
    const bool online = co_await hasNetworkConnection();
    if (!online)
        MyDialogs::error(QStringLiteral("No Internet Connection"));
    co_return online;
}

// Picks the power of 1024 at or below bytes, capped at Tb, and rounds: 1536 gives a log ratio of
// 1.06, so i is 1 and 1.5 rounds to "2 Kb/s"; 0 or less gives "0 B/s".
QString HomeController::getFileSizeString(qint64 bytes) {
    static const char* const units[] = {" B/s", " Kb/s", " Mb/s", " Gb/s", " Tb/s"};
    if (bytes <= 0)
        return QStringLiteral("0 B/s");
    const int i = std::min(4, int(std::floor(std::log(double(bytes)) / std::log(1024.0))));
    const double value = std::round(double(bytes) / std::pow(1024.0, i));
    return QString::number(qint64(value)) + QLatin1String(units[i]);
}

// Starts from the empty config, so an empty or unparsable stored text leaves the empty config
// rather than the previous one.
void HomeController::readPsiphonConfig() {
    m_psiphonConfig = PsiphonConfig::empty();
    const QString text = Pref::psiphonConfigJson();
    if (text.isEmpty())
        return;
    try {
        m_psiphonConfig = PsiphonConfig::fromJson(json::parse(text));
    } catch (const std::exception&) {
        m_psiphonConfig = PsiphonConfig::empty();
    }
}
