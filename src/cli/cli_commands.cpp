#include "cli_commands.h"

#include "controllers/home_controller.h"
#include "helpers/country.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "services/api_services.h"
#include "services/auth_services.h"
#include "services/vpn/mac_vpn_backend.h"
#include "unix_signal_watcher.h"

#include <QCoroTimer>
#include <QTextStream>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

Json serverRecord(const Vpn& vpn) {
    Json record;
    record["id"] = vpn.id.toStdString();
    record["country_code"] = vpn.countryCode.toStdString();
    record["country"] = countryDisplayName(vpn.countryCode, vpn.countryNames).toStdString();
    record["city"] = vpn.city.toStdString();
    record["server_ip"] = vpn.serverIp.toStdString();
    record["server_type"] = vpn.serverType.toStdString();
    return record;
}

QString serverLine(const Vpn& vpn) {
    return QStringLiteral("%1  %2 %3  %4  %5")
        .arg(vpn.id, vpn.countryCode.toUpper(), countryDisplayName(vpn.countryCode, vpn.countryNames), vpn.serverIp,
             vpn.serverType);
}

HomeController* homeController() {
    if (auto* home = Registry::find<HomeController>())
        return home;
    return Registry::put(new HomeController());
}

// Waits for `stage` from the backend, at most `limit`; false on time-out.
QCoro::Task<bool> waitForStage(HomeController* home, QString stage, std::chrono::milliseconds limit) {
    bool arrived = false;
    QObject context;
    QObject::connect(home, &HomeController::stageReceived, &context,
                     [&arrived, stage](const QString& received) { arrived = arrived || received == stage; });
    for (auto waited = 0ms; !arrived && waited < limit; waited += 50ms)
        co_await QCoro::sleepFor(50ms);
    co_return arrived;
}

} // namespace

QCoro::Task<bool> CliCommands::loadCatalogue(APIs& api) {
    api.setConnection(homeController());
    co_await api.loadServers();
    co_return !api.servers().isEmpty();
}

QCoro::Task<int> CliCommands::login(QString email) {
    // The password comes from standard input, never from the command line.
    QTextStream in(stdin);
    const QString password = in.readLine();
    AuthService auth;
    const std::optional<UserModel> user = co_await auth.login(email, password);
    if (!user)
        co_return ExitFailed;
    Json record;
    record["signed_in"] = true;
    record["user_id"] = user->id.toStdString();
    record["name"] = user->name.value_or(QString()).toStdString();
    m_out.print(QStringLiteral("Signed in as %1").arg(user->name.value_or(email)), record);
    co_return ExitOk;
}

int CliCommands::logout() {
    AuthService().logout();
    m_out.print(QStringLiteral("Signed out"), Json{{"signed_in", false}});
    return ExitOk;
}

QCoro::Task<int> CliCommands::servers() {
    APIs api;
    if (!co_await loadCatalogue(api)) {
        CliOutput::error(QStringLiteral("No servers: the service could not be reached or offers none."));
        co_return ExitFailed;
    }
    const VpnList usable = api._usable(api.servers());
    RegionCounts counts;
    for (const Vpn& vpn : usable) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == vpn.countryCode; });
        if (it == counts.end())
            counts.append({vpn.countryCode, 1});
        else
            ++it->second;
    }
    Json groups = Json::array();
    QString text;
    for (const QString& code : sortRegions(counts)) {
        Json list = Json::array();
        QString lines;
        QString name;
        for (const Vpn& vpn : usable) {
            if (vpn.countryCode != code)
                continue;
            name = countryDisplayName(vpn.countryCode, vpn.countryNames);
            list.push_back(serverRecord(vpn));
            lines += QStringLiteral("    %1  %2  %3  %4\n").arg(vpn.id, vpn.serverIp, vpn.serverType, vpn.city);
        }
        text += QStringLiteral("%1  %2 (%3)\n").arg(code, name).arg(list.size()) + lines;
        groups.push_back(Json{{"country_code", code.toStdString()}, {"country", name.toStdString()}, {"servers", list}});
    }
    m_out.print(text.trimmed(), groups);
    co_return ExitOk;
}

int CliCommands::selected() {
    const Vpn vpn = Pref::vpn();
    if (vpn.id == QLatin1String("null")) {
        m_out.print(QStringLiteral("No server selected"), Json{{"selected", nullptr}});
        return ExitOk;
    }
    m_out.print(serverLine(vpn), Json{{"selected", serverRecord(vpn)}});
    return ExitOk;
}

QCoro::Task<int> CliCommands::select(QString id) {
    APIs api;
    if (!co_await loadCatalogue(api)) {
        CliOutput::error(QStringLiteral("No servers: the service could not be reached or offers none."));
        co_return ExitFailed;
    }
    for (const Vpn& vpn : api._usable(api.servers())) {
        if (vpn.id == id) {
            Pref::setVpn(vpn);
            homeController()->setSelectedVpn(vpn);
            co_return selected();
        }
    }
    CliOutput::error(QStringLiteral("No server with id %1").arg(id));
    co_return ExitFailed;
}

QCoro::Task<int> CliCommands::mode(QString mode) {
    HomeController* home = homeController();
    if (!mode.isEmpty()) {
        if (mode != QLatin1String("international") && mode != QLatin1String("china")) {
            CliOutput::error(QStringLiteral("The mode is \"international\" or \"china\"."));
            co_return ExitUsage;
        }
        co_await home->switchMode(vpnModeFromStored(mode));
    }
    m_out.print(QStringLiteral("Mode: ") + home->vpnModeName(), Json{{"mode", home->vpnModeName().toStdString()}});
    co_return ExitOk;
}

QCoro::Task<int> CliCommands::connect(int seconds) {
    HomeController* home = homeController();
    APIs api;
    api.setConnection(home);
    Vpn vpn = Pref::vpn();
    if (home->vpnMode() == VpnMode::international && vpn.id == QLatin1String("null")) {
        if (!co_await loadCatalogue(api)) {
            CliOutput::error(QStringLiteral("No server selected and no catalogue to choose from."));
            co_return ExitFailed;
        }
        vpn = Pref::vpn();
    }
    if (home->vpnMode() == VpnMode::china && !home->chinaModeAvailable())
        co_await api.loadPsiphonConfig();
    if (home->vpnMode() == VpnMode::international)
        m_out.print(QStringLiteral("Connecting to ") + serverLine(vpn), Json{{"event", "server"}, {"server", serverRecord(vpn)}});

    bool wasConnected = false;
    QString lastDuration;
    QObject context;
    QObject::connect(home, &HomeController::stageReceived, &context, [&](const QString& stage) {
        wasConnected = wasConnected || stage == VpnStage::connected;
        m_out.print(QStringLiteral("stage: ") + stage, Json{{"event", "stage"}, {"stage", stage.toStdString()}});
    });
    QObject::connect(home, &HomeController::changed, &context, [&] {
        if (!home->hasStatus() || home->status()->duration == lastDuration)
            return;
        const VpnStatusData status = *home->status();
        lastDuration = status.duration;
        m_out.print(QStringLiteral("%1  down %2  up %3")
                        .arg(status.duration, HomeController::getFileSizeString(status.byteIn.toLongLong()).chopped(2),
                             HomeController::getFileSizeString(status.byteOut.toLongLong()).chopped(2)),
                    Json{{"event", "status"},
                         {"duration", status.duration.toStdString()},
                         {"bytes_in", status.byteIn.toLongLong()},
                         {"bytes_out", status.byteOut.toLongLong()}});
    });

    UnixSignalWatcher watcher;
    bool interrupted = false;
    QObject::connect(&watcher, &UnixSignalWatcher::interrupted, &context, [&] { interrupted = true; });

    co_await home->connectToVpn(vpn);
    if (home->vpnState() == VpnStage::disconnected) {
        CliOutput::error(QStringLiteral("The connection could not be started."));
        co_return ExitNotConnected;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    if (seconds > 0)
        deadline.start(seconds * 1000);
    // Runs until interrupted, until the time is up, or until the tunnel ends by itself.
    while (!interrupted && (seconds <= 0 || deadline.isActive()) && home->vpnState() != VpnStage::disconnected)
        co_await QCoro::sleepFor(100ms);

    const bool endedByItself = home->vpnState() == VpnStage::disconnected;
    if (!endedByItself) {
        home->disConnect();
        co_await waitForStage(home, VpnStage::disconnected, 10s);
    }
    m_out.print(QStringLiteral("Disconnected"), Json{{"event", "stage"}, {"stage", "disconnected"}});
    co_return wasConnected && !endedByItself ? ExitOk : ExitNotConnected;
}

QCoro::Task<int> CliCommands::disconnect() {
    HomeController* home = homeController();
    home->disConnect();
    const bool stopped = co_await waitForStage(home, VpnStage::disconnected, 10s);
    m_out.print(stopped ? QStringLiteral("Disconnected") : QStringLiteral("No answer from the tunnel"),
                Json{{"disconnected", stopped}});
    co_return stopped ? ExitOk : ExitFailed;
}

QCoro::Task<int> CliCommands::status() {
    const UserModel user = Pref::userModel();
    const Vpn vpn = Pref::vpn();
    const bool passwordless = co_await MacVpnBackend::isPasswordlessEnabled();
    Json record;
    record["signed_in"] = Pref::isLoggedIn();
    record["mode"] = vpnModeStoredName(vpnModeFromStored(Pref::vpnMode())).toStdString();
    record["selected"] = vpn.id == QLatin1String("null") ? Json(nullptr) : serverRecord(vpn);
    record["total_connection_time"] = Pref::totalConnectionTime();
    record["total_data_usage"] = Pref::totalDataUsage();
    record["passwordless"] = passwordless;
    const QString text = QStringLiteral("Signed in: %1\nMode: %2\nSelected: %3\nConnection time: %4 s\nData used: %5\n"
                                        "Password-free connecting: %6")
                             .arg(Pref::isLoggedIn() ? user.name.value_or(QStringLiteral("yes")) : QStringLiteral("no"),
                                  QString::fromStdString(record["mode"].get<std::string>()),
                                  vpn.id == QLatin1String("null") ? QStringLiteral("none") : serverLine(vpn))
                             .arg(Pref::totalConnectionTime())
                             .arg(HomeController::getFileSizeString(Pref::totalDataUsage()).chopped(2))
                             .arg(passwordless ? QStringLiteral("enabled") : QStringLiteral("not enabled"));
    m_out.print(text, record);
    co_return ExitOk;
}

QCoro::Task<int> CliCommands::passwordless(QString action) {
    if (action == QLatin1String("enable")) {
        const bool enabled = co_await MacVpnBackend::enablePasswordless();
        m_out.print(enabled ? QStringLiteral("Password-free connecting is enabled")
                            : QStringLiteral("Password-free connecting could not be enabled"),
                    Json{{"passwordless", enabled}});
        co_return enabled ? ExitOk : ExitFailed;
    }
    const bool enabled = co_await MacVpnBackend::isPasswordlessEnabled();
    m_out.print(enabled ? QStringLiteral("Password-free connecting is enabled")
                        : QStringLiteral("Password-free connecting is not enabled"),
                Json{{"passwordless", enabled}});
    co_return ExitOk;
}
