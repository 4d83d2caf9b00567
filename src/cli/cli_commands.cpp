/*
 * Implements the command-line subcommands on top of the home controller, the API service, the
 * authentication service, the kill switch and the macOS backend. Each command reports through
 * m_out.print with a human line and a JSON value, and returns one of the Exit codes; commands that
 * must wait are QCoro coroutines. Commands needing the server list first call loadCatalogue, and
 * the selection, mode and statistics come from HomeController and Pref. connect drives a whole
 * session: it listens to the controller's signals while the tunnel runs, decides the outcome when
 * a timer fires, and then stops the tunnel.
 */
#include "cli_commands.h"

#include "controllers/home_controller.h"
#include "helpers/country.h"
#include "helpers/diagnostics_report.h"
#include "helpers/pref.h"
#include "services/api_services.h"
#include "services/auth_services.h"
#include "services/vpn/kill_switch.h"
#include "services/vpn/mac_vpn_backend.h"
#include "unix_signal_watcher.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Builds the JSON form of a server shared by servers, selected, status and the connect event, with
// the country name resolved from the code and the server's own names.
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

// The one-line text form used by selected, status and connect, with the country code upper-cased.
QString serverLine(const Vpn& vpn) {
    return QStringLiteral("%1  %2 %3  %4  %5")
        .arg(vpn.id, vpn.countryCode.toUpper(), countryDisplayName(vpn.countryCode, vpn.countryNames),
             vpn.serverIp, vpn.serverType);
}

// Waits for `stage` from the backend, at most `limit`; false on time-out.
QCoro::Task<bool> waitForStage(HomeController* home, QString stage, std::chrono::milliseconds limit) {
    // The deadline is fixed once, so stages other than `stage` do not extend the wait: each pass
    // waits only for the time that is left.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (deadline.isActive()) {
        // remainingTime is -1 once the timer has stopped, so the value is clamped to zero rather
        // than passed on as negative.
        const auto remaining = std::chrono::milliseconds(std::max(0, deadline.remainingTime()));
        const std::optional<QString> received =
            co_await qCoro(home, &HomeController::stageReceived, remaining);
        // An empty result means no stage arrived within the remaining time.
        if (!received)
            break;
        if (*received == stage)
            co_return true;
    }
    co_return false;
}

} // namespace

QCoro::Task<bool> CliCommands::loadCatalogue() {
    co_await m_api.loadServers();
    // Success means only that the API now holds at least one server; a failed load and an empty
    // catalogue both give false.
    co_return !m_api.servers().isEmpty();
}

QCoro::Task<int> CliCommands::login(QString email) {
    // The password comes from standard input, never from the command line.
    QTextStream in(stdin);
    // One line is read as is; an empty line is passed on as an empty password.
    const QString password = in.readLine();
    AuthService auth;
    const std::optional<UserModel> user = co_await auth.login(email, password);
    if (!user)
        co_return ExitFailed;
    Json record;
    record["signed_in"] = true;
    record["user_id"] = user->id.toStdString();
    // JSON gets an empty name when the user has none, while the text line falls back to the email.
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
    if (!co_await loadCatalogue()) {
        CliOutput::error(QStringLiteral("No servers: the service could not be reached or offers none."));
        co_return ExitFailed;
    }
    // Only the usable servers are counted and listed.
    const VpnList usable = m_api._usable(m_api.servers());
    RegionCounts counts;
    for (const Vpn& vpn : usable) {
        // Counts are kept per country code in first-seen order; sortRegions then decides the order
        // of the groups.
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& e) { return e.first == vpn.countryCode; });
        if (it == counts.end())
            counts.append({vpn.countryCode, 1});
        else
            ++it->second;
    }
    Json groups = Json::array();
    QString text;
    // For usable servers two in code A and one in code B, counts are (A, 2), (B, 1), and each
    // code's group is printed as "A  name (2)" followed by its indented server lines.
    for (const QString& code : sortRegions(counts)) {
        Json list = Json::array();
        QString lines;
        QString name;
        for (const Vpn& vpn : usable) {
            if (vpn.countryCode != code)
                continue;
            // The group's name comes from the last matching server, since each match overwrites
            // it.
            name = countryDisplayName(vpn.countryCode, vpn.countryNames);
            list.push_back(serverRecord(vpn));
            lines +=
                QStringLiteral("    %1  %2  %3  %4\n").arg(vpn.id, vpn.serverIp, vpn.serverType, vpn.city);
        }
        text += QStringLiteral("%1  %2 (%3)\n").arg(code, name).arg(list.size()) + lines;
        groups.push_back(
            Json{{"country_code", code.toStdString()}, {"country", name.toStdString()}, {"servers", list}});
    }
    m_out.print(text.trimmed(), groups);
    co_return ExitOk;
}

int CliCommands::selected() {
    const Vpn vpn = m_home.vpn();
    // The id "null" marks that no server is selected, in JSON as a null "selected".
    if (vpn.id == QLatin1String("null")) {
        m_out.print(QStringLiteral("No server selected"), Json{{"selected", nullptr}});
        return ExitOk;
    }
    m_out.print(serverLine(vpn), Json{{"selected", serverRecord(vpn)}});
    return ExitOk;
}

QCoro::Task<int> CliCommands::select(QString id) {
    if (!co_await loadCatalogue()) {
        CliOutput::error(QStringLiteral("No servers: the service could not be reached or offers none."));
        co_return ExitFailed;
    }
    // Only usable servers can be selected; after storing the choice, the reply is the same output
    // as the selected command.
    for (const Vpn& vpn : m_api._usable(m_api.servers())) {
        if (vpn.id == id) {
            m_home.setSelectedVpn(vpn);
            co_return selected();
        }
    }
    CliOutput::error(QStringLiteral("No server with id %1").arg(id));
    co_return ExitFailed;
}

int CliCommands::mode(const QString& mode) {
    // Without a mode the command only reports the current one; with a valid one it switches first.
    if (!mode.isEmpty()) {
        if (mode != QLatin1String("international") && mode != QLatin1String("china")) {
            CliOutput::error(QStringLiteral("The mode is \"international\" or \"china\"."));
            return ExitUsage;
        }
        m_home.switchMode(vpnModeFromStored(mode));
    }
    m_out.print(QStringLiteral("Mode: ") + m_home.vpnModeName(),
                Json{{"mode", m_home.vpnModeName().toStdString()}});
    return ExitOk;
}

QCoro::Task<int> CliCommands::connect(int seconds) {
    HomeController* home = &m_home;
    Vpn vpn = home->vpn();
    // Without a selection, the catalogue is loaded in international mode and the selection is then
    // read again from the controller.
    if (home->vpnMode() == VpnMode::international && vpn.id == QLatin1String("null")) {
        if (!co_await loadCatalogue()) {
            CliOutput::error(QStringLiteral("No server selected and no catalogue to choose from."));
            co_return ExitFailed;
        }
        vpn = home->vpn();
    }
    // China mode without an available configuration loads the Psiphon configuration before
    // connecting.
    if (home->vpnMode() == VpnMode::china && !home->chinaModeAvailable())
        co_await m_api.loadPsiphonConfig();
    if (home->vpnMode() == VpnMode::international)
        m_out.print(QStringLiteral("Connecting to ") + serverLine(vpn),
                    Json{{"event", "server"}, {"server", serverRecord(vpn)}});

    bool wasConnected = false;
    QString lastStage;
    QString lastDuration;
    // The handlers below capture locals by reference and are tied to this object, which lives in
    // the coroutine frame, so their connections end when the command returns.
    QObject context;
    // Backends may report the same stage more than once (a stop ends with "disconnected" again).
    const auto printStage = [&](const QString& stage) {
        if (stage == lastStage)
            return;
        lastStage = stage;
        m_out.print(QStringLiteral("stage: ") + stage,
                    Json{{"event", "stage"}, {"stage", stage.toStdString()}});
    };
    QObject::connect(home, &HomeController::stageReceived, &context, [&](const QString& stage) {
        // Remembers whether the connected stage was ever seen, even if the tunnel later falls
        // back.
        wasConnected = wasConnected || stage == VpnStage::connected;
        printStage(stage);
    });
    QObject::connect(home, &HomeController::statusChanged, &context, [&] {
        // Status updates are printed only when the duration text changes, so repeated updates
        // within the same duration print one line.
        if (!home->hasStatus() || home->status()->duration == lastDuration)
            return;
        const VpnStatusData status = *home->status();
        lastDuration = status.duration;
        const bool noData = home->noDataComingBack();
        // The size strings are printed with their last two characters dropped.
        m_out.print(QStringLiteral("%1  down %2  up %3%4")
                        .arg(status.duration,
                             HomeController::getFileSizeString(status.byteIn.toLongLong()).chopped(2),
                             HomeController::getFileSizeString(status.byteOut.toLongLong()).chopped(2),
                             noData ? QStringLiteral("  (no data coming back)") : QString()),
                    Json{{"event", "status"},
                         {"duration", status.duration.toStdString()},
                         {"bytes_in", status.byteIn.toLongLong()},
                         {"bytes_out", status.byteOut.toLongLong()},
                         {"no_data", noData}});
    });
    QObject::connect(home, &HomeController::noDataComingBackChanged, &context, [&] {
        const bool noData = home->noDataComingBack();
        m_out.print(noData ? QStringLiteral("warning: no data is coming back from the server")
                           : QStringLiteral("data is coming back again"),
                    Json{{"event", "no_data"}, {"active", noData}});
    });

    // Fires when the session should end: at once when interrupted or when the tunnel ends by
    // itself, else when the time is up (never without a time limit).
    QTimer end;
    end.setSingleShot(true);
    UnixSignalWatcher watcher;
    // start(0) restarts the timer to fire on the next event loop pass, overriding any time limit
    // already running.
    QObject::connect(&watcher, &UnixSignalWatcher::interrupted, &end, [&end] { end.start(0); });
    QObject::connect(home, &HomeController::vpnStateChanged, &end, [&end, home] {
        if (home->vpnState() == VpnStage::disconnected)
            end.start(0);
    });

    home->connectToVpn(vpn);
    // A tunnel that is still disconnected right after the request failed to start, and ends the
    // command before any waiting.
    if (home->vpnState() == VpnStage::disconnected) {
        CliOutput::error(QStringLiteral("The connection could not be started."));
        co_return ExitNotConnected;
    }
    // With zero or negative seconds the timer is never armed here, so only an interrupt or the
    // tunnel ending finishes the session.
    if (seconds > 0)
        end.start(seconds * 1000);
    co_await qCoro(&end, &QTimer::timeout);

    // Success is a tunnel that is up at the end and carries data back; anything else says why not.
    const bool endedByItself = home->vpnState() == VpnStage::disconnected;
    QString reason;
    // The first failing check names the reason: never connected, then ended by itself, then not
    // connected at the end, then no data. Connected, still up, with data back and no warning
    // leaves it empty, which gives ExitOk.
    if (!wasConnected)
        reason = QStringLiteral("never_connected");
    else if (endedByItself)
        reason = QStringLiteral("ended");
    else if (home->vpnState() != VpnStage::connected)
        reason = QStringLiteral("not_connected_at_end");
    else if (!home->dataCameBack() || home->noDataComingBack())
        reason = QStringLiteral("no_data");
    const bool dataCameBack = wasConnected && home->dataCameBack() && !home->noDataComingBack();
    // A tunnel that ended by itself needs no stop; otherwise the command stops it and waits up to
    // 10 s, ignoring whether the stage came.
    if (!endedByItself) {
        home->disConnect();
        co_await waitForStage(home, VpnStage::disconnected, 10s);
    }
    // Makes sure the final disconnected stage is printed, and only once, because printStage skips
    // a repeat of the last stage.
    printStage(VpnStage::disconnected);
    const QString failure = home->failure();
    const int exitCode = reason.isEmpty() ? ExitOk : ExitNotConnected;
    const Json result{{"event", "result"},
                      {"connected", wasConnected},
                      {"data_came_back", dataCameBack},
                      {"reason", reason.isEmpty() ? Json(nullptr) : Json(reason.toStdString())},
                      {"failure", failure.isEmpty() ? Json(nullptr) : Json(failure.toStdString())},
                      {"exit_code", exitCode}};
    QString text = reason.isEmpty() ? QStringLiteral("Result: connected, data came back")
                                    : QStringLiteral("Result: ") + reason;
    if (!failure.isEmpty())
        text += QStringLiteral(" (") + failure + QLatin1Char(')');
    m_out.print(text, result);
    co_return exitCode;
}

QCoro::Task<int> CliCommands::disconnect() {
    m_home.disConnect();
    // The exit code depends only on whether the disconnected stage came within 10 s; the table
    // removal runs in either case.
    const bool stopped = co_await waitForStage(&m_home, VpnStage::disconnected, 10s);
    // A tunnel that dropped by itself may have left the kill switch's table: the user's
    // disconnect ends it.
    co_await KillSwitch::removeTable();
    m_out.print(stopped ? QStringLiteral("Disconnected") : QStringLiteral("No answer from the tunnel"),
                Json{{"disconnected", stopped}});
    co_return stopped ? ExitOk : ExitFailed;
}

QCoro::Task<int> CliCommands::status() {
    const UserModel user = Pref::userModel();
    const Vpn vpn = m_home.vpn();
    const bool passwordless = co_await MacVpnBackend::isPasswordlessEnabled();
    Json record;
    record["signed_in"] = Pref::isLoggedIn();
    // The stored mode is read back through vpnModeFromStored and named again, so the report shows
    // the name for the mode it maps to.
    record["mode"] = vpnModeStoredName(vpnModeFromStored(Pref::vpnMode())).toStdString();
    record["selected"] = vpn.id == QLatin1String("null") ? Json(nullptr) : serverRecord(vpn);
    record["total_connection_time"] = Pref::totalConnectionTime();
    record["total_data_usage"] = Pref::totalDataUsage();
    record["passwordless"] = passwordless;
    record["kill_switch"] = KillSwitch::enabled();
    // Rules without a tunnel: left by a run that ended without a disconnect.
    bool leftover = false;
    // The firewall table is looked up only when password-free connecting is enabled and no tunnel
    // is up; an unknown answer counts as no leftover.
    if (passwordless && m_home.vpnState() == VpnStage::disconnected) {
        const std::optional<bool> present = co_await KillSwitch::tablePresent();
        leftover = present.value_or(false);
    }
    record["kill_switch_leftover"] = leftover;
    QString text =
        QStringLiteral("Signed in: %1\nMode: %2\nSelected: %3\nConnection time: %4 s\nData used: %5\n"
                       "Password-free connecting: %6")
            .arg(Pref::isLoggedIn() ? user.name.value_or(QStringLiteral("yes")) : QStringLiteral("no"),
                 QString::fromStdString(record["mode"].get<std::string>()),
                 vpn.id == QLatin1String("null") ? QStringLiteral("none") : serverLine(vpn))
            .arg(Pref::totalConnectionTime())
            .arg(HomeController::getFileSizeString(Pref::totalDataUsage()).chopped(2))
            .arg(passwordless ? QStringLiteral("enabled") : QStringLiteral("not enabled"));
    text += QStringLiteral("\nKill switch: ") +
            (KillSwitch::enabled() ? QStringLiteral("on") : QStringLiteral("off"));
    if (leftover)
        text += QStringLiteral(
            "\nThe kill switch's firewall rules from an earlier run still block traffic outside "
            "the VPN; `disconnect` removes them.");
    m_out.print(text, record);
    co_return ExitOk;
}

QCoro::Task<int> CliCommands::killSwitch(QString value, bool quiet) {
    // Without a value the command only reports the current setting.
    if (!value.isEmpty() && value != QLatin1String("on") && value != QLatin1String("off")) {
        CliOutput::error(QStringLiteral("kill-switch takes on or off."));
        co_return ExitUsage;
    }
    bool done = true;
    if (!value.isEmpty())
        done = co_await KillSwitch::setEnabled(value == QLatin1String("on"));
    const bool on = KillSwitch::enabled();
    // After a failed change the message follows the current state: still on means storing the
    // setting failed, off means removing the firewall rules failed.
    if (!done) {
        CliOutput::error(on ? QStringLiteral("The kill switch setting could not be stored.")
                            : QStringLiteral("The kill switch's firewall rules could not be removed."));
        co_return ExitFailed;
    }
    // quiet suppresses only the success line; errors and exit codes are unchanged.
    if (!quiet)
        m_out.print(QStringLiteral("Kill switch: ") + (on ? QStringLiteral("on") : QStringLiteral("off")),
                    Json{{"kill_switch", on}});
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
    // Any action other than "enable", including none, only reports the state and exits with
    // ExitOk.
    const bool enabled = co_await MacVpnBackend::isPasswordlessEnabled();
    m_out.print(enabled ? QStringLiteral("Password-free connecting is enabled")
                        : QStringLiteral("Password-free connecting is not enabled"),
                Json{{"passwordless", enabled}});
    co_return ExitOk;
}

QCoro::Task<int> CliCommands::diagnostics(QString file) {
    // Without a file the report is printed: its trimmed text as the line, and the full text in
    // JSON.
    if (file.isEmpty()) {
        const QString report = co_await DiagnosticsReport::collect();
        m_out.print(report.trimmed(), Json{{"diagnostics", report.toStdString()}});
        co_return ExitOk;
    }
    // The path is made absolute so the confirmation and error name the file the report is written
    // to.
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!co_await DiagnosticsReport::write(path)) {
        CliOutput::error(QStringLiteral("Cannot write ") + path);
        co_return ExitFailed;
    }
    m_out.print(QStringLiteral("Diagnostics written to ") + path, Json{{"file", path.toStdString()}});
    co_return ExitOk;
}
