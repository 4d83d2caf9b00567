// Time from `connect` to "connected" and from `disconnect` to "disconnected" against the local
// OpenVPN test server, beside the floor measured in the same run: plain OpenVPN through sudo to
// "Initialization Sequence Completed", and a management client that attaches the moment the port
// listens, once through the root launcher and once starting the real OpenVPN directly, in turns. With
// the test network's DNS resolvers, a third turn launches against a server that pushes a DNS server,
// with the kill switch on: the cost of the DNS helper and the firewall table. Run it in the test
// network: CORVA_DNS_RESPONDER=build/tests/e2e/dns_responder tests/e2e/testnet.sh run --
// build/bench/bench_openvpn_connect
#include "bench_figure.h"

#include "helpers/config.h"
#include "linux/linux_openvpn_platform.h"
#include "services/vpn/mac_vpn_backend.h"
#include "services/vpn/openvpn_management_port.h"
#include "services/vpn/openvpn_profile_filter.h"

#include <QCoreApplication>
#include <QCoroAbstractSocket>
#include <QCoroProcess>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Each measurement is repeated this many times and reported as a median. Runs that time out add
// nothing, so the printed run counts can be lower.
constexpr int kRuns = 20;

// The first time each stage was reported since the last reset, on one clock.
struct StageTimes {
    QElapsedTimer clock;
    // Maps a stage name to milliseconds since the last reset. Only the first report is kept, so a
    // stage reported twice keeps its earliest time.
    QHash<QString, double> first;
    // Clearing before restarting keeps stages from the previous connect or disconnect from
    // satisfying the next wait.
    void reset() {
        first.clear();
        clock.restart();
    }
    void record(const QString& stage) {
        if (!first.contains(stage))
            first.insert(stage, clock.nsecsElapsed() / 1e6);
    }
};

// Gives an empty string when the file cannot be opened. An unset DNS profile variable therefore
// means no guarded turn, and missing credentials mean an empty user and password.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Does nothing when the file cannot be opened, and the callers do not check for this.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

// Takes a copy, so sorting leaves the caller's list in its order. An empty list gives 0, so a
// figure with no successful runs prints 0. For {3,1,2} it returns 2; for {4,1,3,2} it returns
// (2+3)/2 = 2.5.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double elapsedMs(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

// Waits until `stage` was reported, at most `limit`; its time, or nothing.
QCoro::Task<std::optional<double>> waitForStage(const StageTimes& times, const QString& stage,
                                                std::chrono::milliseconds limit) {
    QElapsedTimer waited;
    waited.start();
    // Polls every millisecond. The reported time comes from StageTimes' own clock at the moment of
    // record(), so the polling only bounds the wait and does not round the figure.
    while (!times.first.contains(stage) && waited.elapsed() < limit.count())
        co_await QCoro::sleepFor(1ms);
    // A timeout gives nullopt, which the callers use to stop measuring.
    if (!times.first.contains(stage))
        co_return std::nullopt;
    co_return times.first.value(stage);
}

// Each list gets one entry per successful run. The direct lists are the real OpenVPN without the
// launcher, and the guarded lists are the third turn.
struct Figures {
    QList<double> connect, disconnect, plainStart, attachConnect, attachStop, sudoCheck;
    QList<double> directConnect, directStop;
    QList<double> guardedConnect, guardedStop; // pushed DNS server and kill switch
};

// The `sudo -n <copy> --version` check that every connect runs before launching.
QCoro::Task<> measureSudoCheck(Figures& figures) {
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Only checks that report passwordless sudo as enabled are recorded; a failing check adds
        // no figure.
        if (co_await MacVpnBackend::isPasswordlessEnabled())
            figures.sudoCheck << elapsedMs(clock);
    }
}

QCoro::Task<> measureBackend(const QString& profile, const QString& user, const QString& password,
                             Figures& figures) {
    StageTimes times;
    VpnConnectOptions login;
    login.username = user;
    login.password = password;
    // The stage callback feeds `times`, so waitForStage sees each stage the backend reports, timed
    // from the last reset.
    MacVpnBackend backend([&times](const QString& stage) { times.record(stage); }, {});
    // The first connect installs the root-owned copy; it is not measured.
    times.reset();
    backend.connect(profile, login);
    // If even the installing connect never reaches "connected", no backend figures are gathered.
    if (!co_await waitForStage(times, QStringLiteral("connected"), 30s)) {
        std::printf("the first connect did not reach \"connected\"\n");
        co_return;
    }
    times.reset();
    backend.disconnect();
    // The result of this wait is ignored; it only lets the backend settle before the measured
    // runs.
    co_await waitForStage(times, QStringLiteral("disconnected"), 10s);

    // A timed-out connect or disconnect ends the loop, keeping the figures of the runs that
    // succeeded.
    for (int run = 0; run < kRuns; ++run) {
        times.reset();
        backend.connect(profile, login);
        const std::optional<double> connected =
            co_await waitForStage(times, QStringLiteral("connected"), 30s);
        if (!connected)
            co_return;
        figures.connect << *connected;
        times.reset();
        backend.disconnect();
        const std::optional<double> disconnected =
            co_await waitForStage(times, QStringLiteral("disconnected"), 10s);
        if (!disconnected)
            co_return;
        figures.disconnect << *disconnected;
    }
}

// Plain OpenVPN through sudo, credentials from a file, until "Initialization Sequence Completed".
QCoro::Task<> measurePlain(const QString& executable, const QString& directory, const QString& profile,
                           Figures& figures) {
    const QString config = directory + QStringLiteral("/plain.ovpn");
    // The profile plus an auth-user-pass line pointing at the credentials file that run() writes
    // into the same directory.
    writeText(config,
              profile + QStringLiteral("\nauth-user-pass ") + directory + QStringLiteral("/credentials\n"));
    for (int run = 0; run < kRuns; ++run) {
        QProcess openvpn;
        // With stdin from the null device, OpenVPN gets no terminal input to wait on.
        openvpn.setStandardInputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        // sudo's -n makes it fail at once instead of prompting for a password.
        const QStringList arguments = {QStringLiteral("-n"),
                                       executable,
                                       QStringLiteral("--config"),
                                       config,
                                       QStringLiteral("--script-security"),
                                       QStringLiteral("1"),
                                       QStringLiteral("--verb"),
                                       QStringLiteral("3")};
        openvpn.start(QStringLiteral("sudo"), arguments);
        QByteArray output;
        // Collects standard output until the completion line appears or 30 s pass. A read wait
        // that ends without data stops the loop early.
        while (!output.contains("Initialization Sequence Completed") && clock.elapsed() < 30000) {
            if (!co_await qCoro(openvpn).waitForReadyRead(30s))
                break;
            output += openvpn.readAllStandardOutput();
        }
        // Only runs that completed add a figure; every run is terminated either way before the
        // next starts.
        if (output.contains("Initialization Sequence Completed"))
            figures.plainStart << elapsedMs(clock);
        openvpn.terminate(); // sudo passes SIGTERM on to OpenVPN
        co_await qCoro(openvpn).waitForFinished(10s);
    }
}

// The backend's own launch, with a management client that attaches as soon as the port listens.
// Adds the time to "CONNECTED" and from SIGTERM to the port closing.
QCoro::Task<> attachOnce(QString executable, QString config, QString log, QString user, QString password,
                         QList<double>* connectTimes, QList<double>* stopTimes, bool killSwitch = false) {
    // Backslashes are escaped before quotes. Done the other way, the backslash added before a
    // quote would itself be doubled: a"b would become a\\"b instead of a\"b.
    const auto quote = [](QString text) {
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QProcess openvpn;
    openvpn.setStandardInputFile(QProcess::nullDevice());
    openvpn.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    // The arguments come from the backend's own openvpnArguments, so this launch matches the app's
    // apart from the management client.
    openvpn.start(QStringLiteral("sudo"), QStringList{QStringLiteral("-n"), executable} +
                                              MacVpnBackend::openvpnArguments(config, log, killSwitch));
    std::unique_ptr<QTcpSocket> socket;
    // Retries opening the management port, each attempt limited to 1 s with a 1 ms pause between,
    // until about 10 s after launch. The time spent waiting for the port to listen is part of the
    // connect figure.
    while (!socket && clock.elapsed() < 10000) {
        socket = co_await OpenvpnManagementPort::open(1s);
        if (!socket)
            co_await QCoro::sleepFor(1ms);
    }
    // A port that never opens records neither a connect nor a stop time.
    if (!socket)
        co_return;
    // Asks the management interface for state notifications and releases its hold so the
    // connection goes ahead.
    socket->write("state on\nhold release\n");
    QByteArray received;
    bool connected = false;
    while (!connected && clock.elapsed() < 30000) {
        if (!co_await qCoro(socket.get()).waitForReadyRead(30s))
            break;
        received += socket->readAll();
        // Answers the credentials request once. Removing the marker from the buffer stops the same
        // request from sending the credentials again on the next read.
        if (received.contains("Need 'Auth'")) {
            socket->write(
                ("username \"Auth\" " + quote(user) + "\npassword \"Auth\" " + quote(password) + "\n")
                    .toUtf8());
            received.replace("Need 'Auth'", "");
        }
        // State notifications carry the state name between commas, so this matches the CONNECTED
        // state line.
        connected = received.contains(",CONNECTED,");
    }
    if (connected)
        *connectTimes << elapsedMs(clock);
    // The clock restarts so the stop figure counts only from SIGTERM until the management port
    // closes, waiting at most about 10 s.
    clock.restart();
    socket->write("signal SIGTERM\n");
    while (socket->state() == QAbstractSocket::ConnectedState && clock.elapsed() < 10000)
        co_await qCoro(socket.get()).waitForDisconnected(10s);
    *stopTimes << elapsedMs(clock);
    co_await qCoro(openvpn).waitForFinished(10s);
}

// The launcher (which checks the caller's files, filters the profile again and replaces itself
// with the real OpenVPN) against the real OpenVPN started directly, alternating run by run.
// A third turn, when `guardedDirectory` is set: a server that pushes a DNS server, with the kill
// switch on (the next turn without it removes the table again).
QCoro::Task<> measureAttach(const QString& installDir, const QString& profileDirectory,
                            const QString& profile, const QString& guardedDirectory, const QString& user,
                            const QString& password, Figures& figures) {
    const QString config = profileDirectory + QStringLiteral("/config.ovpn");
    const QString log = profileDirectory + QStringLiteral("/openvpn.log");
    // The launcher and direct runs share this config and log path; only the executable differs.
    writeText(config, profile);
    for (int run = 0; run < kRuns; ++run) {
        co_await attachOnce(installDir + QStringLiteral("/openvpn"), config, log, user, password,
                            &figures.attachConnect, &figures.attachStop);
        co_await attachOnce(installDir + QStringLiteral("/openvpn.real"), config, log, user, password,
                            &figures.directConnect, &figures.directStop);
        // The guarded turn passes killSwitch true, with the config of the server that pushes a DNS
        // server.
        if (!guardedDirectory.isEmpty())
            co_await attachOnce(installDir + QStringLiteral("/openvpn"),
                                guardedDirectory + QStringLiteral("/config.ovpn"),
                                guardedDirectory + QStringLiteral("/openvpn.log"), user, password,
                                &figures.guardedConnect, &figures.guardedStop, true);
    }
    // The last guarded run leaves the kill switch on, so the launcher is called once more to turn
    // it off.
    if (!guardedDirectory.isEmpty()) {
        QProcess off;
        off.start(QStringLiteral("sudo"), {QStringLiteral("-n"), installDir + QStringLiteral("/openvpn"),
                                           QStringLiteral("--kill-switch-off")});
        co_await qCoro(off).waitForFinished(10s);
    }
}

QCoro::Task<> run() {
    // Without the test network this prints how to run it and returns, so main still quits
    // normally.
    if (!qEnvironmentVariableIsSet("CORVA_TESTNET_DIR")) {
        std::printf("bench_openvpn_connect: run it in the test network, as root:\n"
                    "  tests/e2e/testnet.sh run -- %s\n",
                    qPrintable(QCoreApplication::applicationFilePath()));
        co_return;
    }
    // Holds the install directory, the sudoers file, the VPN log and TMPDIR, and is removed when
    // run() ends.
    QTemporaryDir root;
    const QString installDir = root.filePath(QStringLiteral("libexec/corvavpn"));
    QDir().mkpath(root.filePath(QStringLiteral("sudoers.d")));
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    // Points the install directory, sudoers file and VPN log into the temporary directory before
    // any backend is made.
    Config::set(Setting::OpenvpnInstallDir, installDir);
    Config::set(Setting::SudoersFile, root.filePath(QStringLiteral("sudoers.d/corvavpn")));
    Config::set(Setting::VpnLog, root.filePath(QStringLiteral("vpn.log")));
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toUtf8());
    OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());

    // The UDP profile as the server hands it out. The backend run filters it itself, while the
    // other runs filter it here.
    const QString received = readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_UDP"));
    // The first line is the user and the second the password; value() gives an empty string for a
    // missing line.
    const QStringList credentials =
        readText(qEnvironmentVariable("CORVA_TESTNET_CREDENTIALS")).split(QLatin1Char('\n'));
    const QString user = credentials.value(0);
    const QString password = credentials.value(1);
    // The file the plain run's auth-user-pass line reads.
    writeText(root.filePath(QStringLiteral("credentials")),
              user + QLatin1Char('\n') + password + QLatin1Char('\n'));

    Figures figures;
    co_await measureBackend(received, user, password, figures);
    const QString profile = MacVpnBackend::profileWithAdditions(filterOpenvpnProfile(received).profile, user);
    const QString direct = installDir + QStringLiteral("/openvpn.real");
    // The plain run's profile is built with an empty user, and its credentials come from the file
    // instead.
    co_await measurePlain(
        direct, root.path(),
        MacVpnBackend::profileWithAdditions(filterOpenvpnProfile(received).profile, QString()), figures);
    const QString profileDirectory = root.filePath(QStringLiteral("tmp/corvavpn_Bench1"));
    QDir().mkpath(profileDirectory);
    // The profile directories are made owner-only.
    QFile::setPermissions(profileDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString guardedDirectory;
    // The DNS profile is optional; when it is empty, guardedDirectory stays empty and
    // measureAttach skips the third turn.
    if (const QString dnsProfile = readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_DNS"));
        !dnsProfile.isEmpty()) {
        guardedDirectory = root.filePath(QStringLiteral("tmp/corvavpn_Bench2"));
        QDir().mkpath(guardedDirectory);
        QFile::setPermissions(guardedDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeText(guardedDirectory + QStringLiteral("/config.ovpn"),
                  MacVpnBackend::profileWithAdditions(filterOpenvpnProfile(dnsProfile).profile, user));
    }
    co_await measureAttach(installDir, profileDirectory, profile, guardedDirectory, user, password, figures);
    co_await measureSudoCheck(figures);

    const double connect = median(figures.connect), disconnect = median(figures.disconnect);
    const double plain = median(figures.plainStart), attach = median(figures.attachConnect),
                 stop = median(figures.attachStop);
    std::printf("OpenVPN over UDP on loopback namespaces, median of %d runs each (ms)\n", kRuns);
    std::printf("  connect -> \"connected\"            %8.1f  (runs: %lld)\n", connect,
                qint64(figures.connect.size()));
    std::printf("  floor: plain OpenVPN via sudo      %8.1f  (runs: %lld)\n", plain,
                qint64(figures.plainStart.size()));
    std::printf("  floor: attach as soon as listening %8.1f  (runs: %lld)\n", attach,
                qint64(figures.attachConnect.size()));
    std::printf("  the same, real OpenVPN started directly (no launcher) %8.1f  (runs: %lld)\n",
                median(figures.directConnect), qint64(figures.directConnect.size()));
    // The launcher's cost is derived from the two medians: an attach median of 900 ms and a direct
    // median of 850 ms give 50 ms.
    std::printf("  launcher's cost (attach floor minus direct)           %8.1f\n",
                attach - median(figures.directConnect));
    const double guarded = median(figures.guardedConnect);
    if (!figures.guardedConnect.isEmpty()) {
        std::printf("  the same, pushed DNS server and kill switch on          %8.1f  (runs: %lld)\n",
                    guarded, qint64(figures.guardedConnect.size()));
        std::printf("  DNS helper and kill switch's cost (minus attach floor)  %8.1f\n", guarded - attach);
    }
    // A missing attach floor (median 0) prints a ratio of 0 instead of dividing by zero.
    std::printf("  ratio connect / attach floor       %8.2f\n", attach > 0 ? connect / attach : 0.0);
    std::printf("  of which the sudo check per connect  %8.1f  (runs: %lld)\n", median(figures.sudoCheck),
                qint64(figures.sudoCheck.size()));
    // Removes a fixed 400 ms and the median sudo check from what connect adds over the floor:
    // connect 1500, attach 800 and sudo 20 leave 280 ms.
    std::printf("  connect minus attach floor, 400 ms attach retry and sudo check %8.1f\n",
                connect - attach - 400 - median(figures.sudoCheck));
    std::printf("  disconnect -> \"disconnected\"      %8.1f  (runs: %lld)\n", disconnect,
                qint64(figures.disconnect.size()));
    std::printf("  floor: SIGTERM to port closed      %8.1f  (runs: %lld)\n", stop,
                qint64(figures.attachStop.size()));
    std::printf("  ratio disconnect / floor           %8.2f\n", stop > 0 ? disconnect / stop : 0.0);
    // The fixed 900 ms is taken off the disconnect median, so a median of 1000 ms prints 100.
    std::printf("  disconnect minus the 300 + 600 ms waits                   %8.1f\n", disconnect - 900);
    printFigure("OpenVPN connect to \"connected\", median", connect, "ms");
    printFigure("OpenVPN connect, ratio to attach floor", attach > 0 ? connect / attach : 0.0, "x");
    printFigure("OpenVPN disconnect to \"disconnected\", median", disconnect, "ms");
    if (!figures.guardedConnect.isEmpty())
        printFigure("DNS helper and kill switch added to connect, median", guarded - attach, "ms");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The zero-delay timer starts run() once the event loop is running, and the application quits
    // when it completes.
    QTimer::singleShot(0, &app, [&app] { run().then([&app] { app.quit(); }); });
    return app.exec();
}
