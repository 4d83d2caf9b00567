#include "home_controller.h"

#include "helpers/connectivity.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "services/api_services.h"
#include "services/vpn/create_vpn_backend.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace {

// Reports go out on short-lived service clients, as the registered one may go away meanwhile.
QCoro::Task<> reportUsage() {
    APIs client;
    co_await client.storeDataUage();
}

QCoro::Task<> reportActivity(bool active) {
    APIs client;
    co_await client.updateUserStatus(active);
}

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
      m_totalConnectionTime(Pref::totalConnectionTime()) {
    m_connectionTimer.setInterval(1000);
    QObject::connect(&m_connectionTimer, &QTimer::timeout, this, &HomeController::onTick);
}

HomeController::~HomeController() {
    if (m_backend)
        m_backend->shutdown();
}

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
    m_backend->initialize(
        [self](const QString&) {
            if (self)
                emit self->changed();
        },
        [self](const VpnStatusData& status) {
            if (self)
                self->onStatus(status);
        });
}

void HomeController::onStage(const QString& stage) {
    m_vpnState = VpnStage::normalised(stage);
    // A tunnel that ended on its own (failed start, drop, denied login) ends the session too.
    if (m_vpnState == VpnStage::disconnected && m_sessionOpen) {
        endSession();
        Pref::setIsVpnConnected(false);
    }
    emit stageReceived(m_vpnState);
    emit changed();
}

void HomeController::onStatus(const VpnStatusData& status) {
    m_status = status;
    emit changed();
}

QCoro::Task<> HomeController::connectToVpn(Vpn vpn) {
    init();
    if (m_vpnMode == VpnMode::china && !psiphonConfig().usable()) {
        MyDialogs::error(QStringLiteral("中国增强模式暂不可用，请稍后再试"));
        co_return;
    }
    if (m_vpnState == VpnStage::disconnected) {
        Pref::setIsVpnConnected(true);
        connect(vpn);
    } else {
        disConnect();
    }
}

QString HomeController::_withDataCiphers(QString profile) {
    for (const char* cipher : {"AES-128-CBC", "AES-256-CBC"}) {
        const QString line = QStringLiteral("cipher ") + QLatin1String(cipher);
        if (profile.contains(line) && !profile.contains(QLatin1String("data-ciphers"))) {
            profile.replace(line, line + QStringLiteral("\n    data-ciphers '%1'\n    data-ciphers-fallback '%1'")
                                             .arg(QLatin1String(cipher)));
        }
    }
    return profile;
}

QCoro::Task<> HomeController::connect(Vpn vpn) {
    QPointer<HomeController> self(this);
    m_sessionOpen = true;
    VpnConnectOptions options;
    QString profile;
    if (m_vpnMode == VpnMode::china) {
        const PsiphonConfig config = psiphonConfig();
        options.psiphonClientConfig = config.buildClientConfigJson(Pref::psiphonRegion());
        options.psiphonServerEntries = config.embeddedServerEntries;
    } else {
        profile = _withDataCiphers(vpn.serverAddress);
        options.username = vpn.username;
        options.password = vpn.password;
    }
    // Not awaited: the start runs on while the counting begins.
    m_backend->connect(profile, options);
    // A start that failed at once has already ended the session.
    if (!self || !m_sessionOpen)
        co_return;
    startConnectionTimer();
    reportActivity(true);
    if (m_vpnMode == VpnMode::international)
        saveConnectedServer(vpn);
}

void HomeController::startConnectionTimer() { m_connectionTimer.start(); }

void HomeController::onTick() {
    ++m_totalConnectionTime;
    Pref::setTotalConnectionTime(m_totalConnectionTime);
    qint64 usage = 0;
    if (m_status) {
        const auto in = decimal(m_status->byteIn);
        const auto out = decimal(m_status->byteOut);
        if (!in || !out) {
            emit changed();
            return;
        }
        usage = *in + *out;
    }
    Pref::setTotalDataUsage(usage);
    emit changed();
}

void HomeController::endSession() {
    m_sessionOpen = false;
    m_connectionTimer.stop();
    Pref::setTotalConnectionTime(m_totalConnectionTime);
    reportUsage();
    reportActivity(false);
}

void HomeController::disConnect() {
    qInfo().noquote() << "Disconnecting VPN and canceling the timer.";
    endSession();
    if (m_backend)
        m_backend->disconnect();
    Pref::setIsVpnConnected(false);
    m_vpnState = VpnStage::disconnected;
    emit changed();
}

QCoro::Task<> HomeController::switchMode(VpnMode mode) {
    if (mode == m_vpnMode)
        co_return;
    if (m_vpnState != VpnStage::disconnected)
        disConnect();
    m_vpnMode = mode;
    Pref::setVpnMode(vpnModeStoredName(mode));
    init();
    emit changed();
}

void HomeController::saveConnectedServer(const Vpn& vpn) {
    VpnList recent = Pref::recentServers();
    recent.removeIf([&vpn](const Vpn& server) { return server.serverAddress == vpn.serverAddress; });
    recent.prepend(vpn);
    if (recent.size() > 10)
        recent.resize(10);
    Pref::setRecentServers(recent);
    emit changed();
}

void HomeController::_previewConnection(const QString& stage, const std::optional<VpnStatusData>& status) {
    m_vpnState = VpnStage::normalised(stage);
    m_status = status;
    emit changed();
}

void HomeController::setSelectedVpn(const Vpn& server) {
    m_vpn = server;
    emit changed();
}

QCoro::Task<bool> HomeController::checkInternetConnection() {
    const bool online = co_await hasNetworkConnection();
    if (!online)
        MyDialogs::error(QStringLiteral("No Internet Connection"));
    co_return online;
}

QString HomeController::getFileSizeString(qint64 bytes) {
    static const char* const units[] = {" B/s", " Kb/s", " Mb/s", " Gb/s", " Tb/s"};
    if (bytes <= 0)
        return QStringLiteral("0 B/s");
    const int i = std::min(4, int(std::floor(std::log(double(bytes)) / std::log(1024.0))));
    const double value = std::round(double(bytes) / std::pow(1024.0, i));
    return QString::number(qint64(value)) + QLatin1String(units[i]);
}

PsiphonConfig HomeController::psiphonConfig() const {
    const QString text = Pref::psiphonConfigJson();
    if (text.isEmpty())
        return PsiphonConfig::empty();
    try {
        return PsiphonConfig::fromJson(json::parse(text));
    } catch (const std::exception&) {
        return PsiphonConfig::empty();
    }
}
