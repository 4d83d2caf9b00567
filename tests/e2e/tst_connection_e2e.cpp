// The connection controller and the command-line client against a real OpenVPN server
// (tests/e2e/testnet.sh) and the stand-in of the web service.
#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "linux/linux_openvpn_platform.h"
#include "services/auth_services.h"
#include "standin_fixture.h"
#include "tunnel_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Outcome of one command-line client run. When the run times out, exitCode stays -1 and both
// streams stay empty. When the client crashes, exitCode is -1 but the captured output is kept.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestConnectionE2e : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Each test calls reset first, so request counts such as save-data only cover that test's
    // session.
    StandIn m_standIn;
    // Username, taken from the first line of the credentials file in initTestCase.
    QString m_username;
    // Password, taken from the second line of the credentials file in initTestCase.
    QString m_password;
    QStringList m_stages;

    // Builds the entry for the test network's UDP server with id 901 and the profile file named by
    // CORVA_TESTNET_PROFILE_UDP. The password is a parameter so that a test can pass a wrong one
    // and get a denied login.
    Vpn testServer(const QString& password) const {
        Vpn vpn;
        vpn.id = QStringLiteral("901");
        vpn.serverIp = qEnvironmentVariable("CORVA_TESTNET_SERVER");
        vpn.serverType = QStringLiteral("Open VPN (UDP)");
        vpn.countryCode = QStringLiteral("JP");
        vpn.countryNames = QStringLiteral("Japan Test");
        vpn.serverAddress = readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_UDP"));
        vpn.username = m_username;
        vpn.password = password;
        return vpn;
    }

    // Same server and credentials as testServer, but with id 903 and the quiet profile. The tests
    // stop and restart this tunnel's replies through tunnelCtl's block and unblock.
    Vpn quietServer() const {
        Vpn vpn = testServer(m_password);
        vpn.id = QStringLiteral("903");
        vpn.serverAddress = readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_QUIET"));
        return vpn;
    }

    // Runs the test network's control script with one command and returns QProcess::execute's
    // result. That result is negative when bash cannot start or crashes, so a comparison with 0
    // catches those cases too.
    static int tunnelCtl(const QString& command) {
        return QProcess::execute(QStringLiteral("bash"),
                                 {qEnvironmentVariable("CORVA_TESTNET_CTL"), command});
    }

    // Pings through the quiet server's tunnel for at most `seconds`, so that the sent counter moves.
    static void startPinging(QProcess& ping, int seconds) {
        // "-w" caps the whole run at `seconds`, and "-i 0.5" sends two packets a second. Callers
        // kill the ping earlier once they are done with it.
        ping.start(QStringLiteral("ping"),
                   {QStringLiteral("-i"), QStringLiteral("0.5"), QStringLiteral("-w"),
                    QString::number(seconds), qEnvironmentVariable("CORVA_TESTNET_QUIET_GATEWAY")});
    }

    // Every run gets the same cli-data directory below the temporary root, so login and selection
    // persist from one call to the next. The input goes to standard input, which is then closed,
    // so a prompt reading it gets end of file instead of waiting forever.
    CliRun cli(const QStringList& arguments, const QByteArray& input = {}, int timeoutMs = 60000) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVAVPN_DATA_DIR"), m_root.filePath(QStringLiteral("cli-data")));
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("CORVA_BINARY_DIR") + QStringLiteral("/src/cli/corvavpn-cli"),
                      arguments);
        process.write(input);
        process.closeWriteChannel();
        CliRun run;
        // After the timeout the client is killed and the default CliRun is returned, so an
        // exitCode of -1 tells the caller that the run never finished.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        // A crash is not a NormalExit and is mapped to -1, so a crash can never pass as exit code
        // 0.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private slots:
    void initTestCase() {
        // Without the test network's environment every test is skipped, not failed.
        if (const QString missing = missingTestNetwork(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QStringList credentials =
            readText(qEnvironmentVariable("CORVA_TESTNET_CREDENTIALS")).split('\n');
        // Fewer than two lines fails here, before at() could be called out of range. Any lines
        // after the second are ignored.
        QVERIFY(credentials.size() >= 2);
        m_username = credentials.at(0);
        m_password = credentials.at(1);

        // The root-owned copy and the diagnostic log go below a temporary root; the command-line
        // client finds the same places through the environment.
        const QString installDir = m_root.filePath("root/usr/local/libexec/corvavpn");
        const QString sudoers = m_root.filePath("root/etc/sudoers.d/corvavpn");
        QVERIFY(QDir().mkpath(QFileInfo(sudoers).absolutePath()));
        // These variables are set before the platform is installed and before any cli() call.
        // cli() copies the system environment, so the controller and the command-line client both
        // use the paths below the temporary root.
        qputenv("CORVAVPN_OPENVPN_DIR", installDir.toUtf8());
        qputenv("CORVAVPN_SUDOERS_FILE", sudoers.toUtf8());
        qputenv("CORVAVPN_OPENVPN", "/usr/sbin/openvpn");
        // HOME and TMPDIR also point below the root, so neither the controller nor the client
        // writes into the real home or temporary directory.
        qputenv("HOME", m_root.filePath("home").toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath("tmp")));
        qputenv("TMPDIR", m_root.filePath("tmp").toUtf8());
        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());

        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        qputenv("CORVAVPN_HOST_URL", m_standIn.baseUrl().toUtf8());
        // Store of the controller tests; the command-line client keeps its own store in cli-data.
        QVERIFY(Pref::initializeStore(m_root.filePath("data")));
    }

    void cleanup() {
        // Unblocking comes first, so a test that failed while the quiet server was blocked does
        // not leave it silent for the next test. Then every OpenVPN process is killed, with up to
        // 5 s for them to go.
        tunnelCtl(QStringLiteral("unblock"));
        killOpenvpnProcesses();
        QTRY_COMPARE_WITH_TIMEOUT(openvpnProcessCount(), 0, 5000);
    }

    void controllerConnectsCountsAndDisconnects() {
        m_standIn.reset();
        AuthService auth;
        QVERIFY(
            QCoro::waitFor(auth.registerAccount("Tess", "tess@corvavpn.example", "pass-1234", "pass-1234")));
        QVERIFY(QCoro::waitFor(auth.login("tess@corvavpn.example", "pass-1234")));

        HomeController home;
        QSignalSpy stages(&home, &HomeController::stageReceived);
        home.init();
        home.connectToVpn(testServer(m_password));
        QVERIFY(home.timerRunning());
        // Up to 30 s for OpenVPN to bring the tunnel up against the real server.
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("connected"), 30000);
        // The connect has to record server 901 at the front of the recent servers.
        QCOMPARE(Pref::recentServers().first().id, QString("901"));

        // Traffic through the tunnel reaches the status and, on the next tick, the stored usage.
        QProcess ping;
        // Three pings, 0.2 s apart, each waiting at most 2 s for its reply. Exit code 0 needs at
        // least one reply, which proves the tunnel carries traffic both ways.
        ping.start("ping",
                   {"-c", "3", "-i", "0.2", "-W", "2", qEnvironmentVariable("CORVA_TESTNET_UDP_GATEWAY")});
        QVERIFY(ping.waitForFinished(15000));
        QCOMPARE(ping.exitCode(), 0);
        // hasStatus is checked first because status() is dereferenced. The byte count arrives as a
        // value that toLongLong converts.
        QTRY_VERIFY_WITH_TIMEOUT(home.hasStatus() && home.status()->byteIn.toLongLong() > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Pref::totalDataUsage() > 0, 3000);
        QVERIFY(Pref::totalConnectionTime() >= 1);

        home.disConnect();
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QVERIFY(!home.timerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(stages.size() > 0 && stages.last().at(0).toString() == "disconnected",
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(openvpnProcessCount(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_standIn.requests("save-data").size()), 1, 5000);
        const Json active = m_standIn.requests("user-active");
        QTRY_COMPARE_WITH_TIMEOUT(int(m_standIn.requests("user-active").size()), 2, 5000);
    }

    // A denied login ends the session by itself: the controller stops counting and reports.
    void deniedLoginStopsTheTimer() {
        // Reset so that the single save-data request expected below belongs to this denied
        // session.
        m_standIn.reset();
        HomeController home;
        home.init();
        home.connectToVpn(testServer(QStringLiteral("wrong password")));
        QTRY_VERIFY_WITH_TIMEOUT(!home.timerRunning(), 30000);
        QCOMPARE(home.vpnState(), QString("disconnected"));
        // The stored total is read, 1.5 s pass, and it is read again. Had the timer kept counting
        // after the denial, the two values would differ.
        const qint64 stored = Pref::totalConnectionTime();
        QTest::qWait(1500);
        QCOMPARE(Pref::totalConnectionTime(), stored);
        QVERIFY(!Pref::isVpnConnected());
        // Even a session that never connected sends one save-data request.
        QTRY_COMPARE_WITH_TIMEOUT(int(m_standIn.requests("save-data").size()), 1, 5000);
    }

    // A tunnel that is up but brings nothing back: the warning within 25 s, gone once data arrives.
    void noDataComingBackIsShownAndCleared() {
        m_standIn.reset();
        HomeController home;
        // The spy records every change of the warning: exactly one rise is expected, then one
        // fall.
        QSignalSpy warnings(&home, &HomeController::noDataComingBackChanged);
        home.init();
        home.connectToVpn(quietServer());
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("connected"), 30000);
        // Blocking stops the server's replies while the tunnel itself stays up.
        QCOMPARE(tunnelCtl(QStringLiteral("block")), 0);
        QProcess ping;
        // Forty seconds of pings keep packets going out through the whole 25 s wait and the
        // recovery afterwards.
        startPinging(ping, 40);
        QTRY_VERIFY_WITH_TIMEOUT(home.noDataComingBack(), 25000);
        QCOMPARE(home.vpnState(), QString("connected"));
        // So far, only the rise of the warning.
        QCOMPARE(warnings.size(), 1);

        QCOMPARE(tunnelCtl(QStringLiteral("unblock")), 0);
        // Once unblocked, the running pings get replies again, and the warning has to clear within
        // 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!home.noDataComingBack(), 5000);
        QVERIFY(home.dataCameBack());
        // The second recorded change is the warning clearing.
        QCOMPARE(warnings.size(), 2);
        ping.kill();
        ping.waitForFinished(5000);
        home.disConnect();
        QTRY_COMPARE_WITH_TIMEOUT(openvpnProcessCount(), 0, 10000);
    }

    void commandLineClientEndToEnd() {
        m_standIn.reset();
        // Catalogue of three servers: 901 (JP) with the right password, 902 (US) with a wrong one,
        // and 903 (SG) on the quiet profile. The country codes let the listing be checked, and
        // select picks a server by its id.
        Json catalogue = Json::array();
        catalogue.push_back(testServer(m_password).toJson());
        Json refused = testServer(QStringLiteral("wrong password")).toJson();
        refused["id"] = "902";
        refused["country_code"] = "US";
        catalogue.push_back(refused);
        Json quiet = quietServer().toJson();
        quiet["country_code"] = "SG";
        catalogue.push_back(quiet);
        QVERIFY(m_standIn.setData("servers", catalogue));
        AuthService auth;
        QVERIFY(
            QCoro::waitFor(auth.registerAccount("Cleo", "cleo@corvavpn.example", "pass-5678", "pass-5678")));

        // The password reaches the client's prompt on standard input, ended by a newline.
        const CliRun login = cli({"login", "cleo@corvavpn.example"}, "pass-5678\n");
        QVERIFY2(login.exitCode == 0, qPrintable(login.out + login.err));
        const CliRun servers = cli({"servers", "--json"});
        QCOMPARE(servers.exitCode, 0);
        QVERIFY(servers.out.contains("\"country_code\":\"JP\""));
        // The JSON listing must not reveal any server's VPN password.
        QVERIFY(!servers.out.contains(m_password));

        // The servers ping every 2 s: data comes back within the run.
        const CliRun connected = cli({"connect", "--seconds", "6", "--json"});
        QVERIFY2(connected.exitCode == 0, qPrintable(connected.out + connected.err));
        QVERIFY2(connected.out.contains("{\"event\":\"stage\",\"stage\":\"connected\"}"),
                 qPrintable(connected.out));
        QVERIFY(connected.out.contains("\"bytes_in\":"));
        QVERIFY(connected.out.contains("\"no_data\":false"));
        // Exactly one disconnected stage: the run's own end disconnects once and only once.
        QCOMPARE(connected.out.count("\"stage\":\"disconnected\""), 1);
        // The result object is the last line. A connection that carried data in both directions
        // ends with exit code 0 and null reason and failure.
        QVERIFY2(connected.out.trimmed().endsWith(
                     "{\"event\":\"result\",\"connected\":true,\"data_came_back\":true,"
                     "\"reason\":null,\"failure\":null,\"exit_code\":0}"),
                 qPrintable(connected.out));
        // The client must leave no OpenVPN process behind when it exits.
        QCOMPARE(openvpnProcessCount(), 0);

        // Connected, but nothing comes back: exit code 3 with the reason.
        QCOMPARE(cli({"select", "903"}).exitCode, 0);
        // The server's replies stop once the tunnel has its address, that is once it is set up.
        QProcess blocker;
        // Polls every 0.05 s, 600 times (about 30 s), for the tunnel's address in the matched
        // range, then replaces itself with the control script's block. It exits with 1 when the
        // address never shows, which is checked below.
        blocker.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("for i in $(seq 600); do ip -4 addr show | grep -q 'inet 198.18.1.6[6-9]/' && "
                            "exec bash \"$CORVA_TESTNET_CTL\" block; sleep 0.05; done; exit 1")});
        QProcess ping;
        // 45 s of pings outlast the 26 s connect run, so outgoing traffic never stops while the
        // client watches for replies.
        startPinging(ping, 45);
        // 26 s covers the 25 s within which the controller test expects the no-data warning.
        const CliRun carriedNothing = cli({"connect", "--seconds", "26", "--json"});
        ping.kill();
        ping.waitForFinished(5000);
        // A blocker exit code of 0 means the address appeared and the block command itself
        // succeeded.
        QVERIFY(blocker.waitForFinished(5000));
        QCOMPARE(blocker.exitCode(), 0);
        // Unblocking happens before the assertions, so a failed check below does not leave the
        // quiet server blocked.
        QCOMPARE(tunnelCtl(QStringLiteral("unblock")), 0);
        // A connection that carried nothing back ends with exit code 3.
        QVERIFY2(carriedNothing.exitCode == 3, qPrintable(carriedNothing.out + carriedNothing.err));
        QVERIFY(carriedNothing.out.contains("{\"event\":\"no_data\",\"active\":true}"));
        QVERIFY(carriedNothing.out.contains("\"no_data\":true"));
        QVERIFY2(carriedNothing.out.contains("\"data_came_back\":false,\"reason\":\"no_data\""),
                 qPrintable(carriedNothing.out));
        QCOMPARE(openvpnProcessCount(), 0);

        QCOMPARE(cli({"select", "902"}).exitCode, 0);
        // Without --json the client prints plain text lines, which the checks below match.
        const CliRun denied = cli({"connect", "--seconds", "20"});
        QCOMPARE(denied.exitCode, 3);
        QVERIFY(denied.out.contains("stage: denied"));
        QVERIFY2(denied.out.contains("Result: never_connected (denied)"), qPrintable(denied.out));
        QCOMPARE(denied.out.count("stage: disconnected"), 1);
        QCOMPARE(openvpnProcessCount(), 0);

        // An invalid mode value is rejected with exit code 2. Status must still succeed
        // afterwards.
        QCOMPARE(cli({"mode", "sideways"}).exitCode, 2);
        QCOMPARE(cli({"status", "--json"}).exitCode, 0);
    }

    // `nft list table` succeeds only while the table exists, so exit code 0 means the kill
    // switch's rules are present.
    static bool killSwitchTableThere() {
        return QProcess::execute(QStringLiteral("nft"),
                                 {QStringLiteral("list"), QStringLiteral("table"), QStringLiteral("inet"),
                                  QStringLiteral("corvavpn")}) == 0;
    }

    // The stored kill switch through the command line: its table while connected, gone after the
    // connect's own disconnect; a table left without a tunnel shows in `status` and goes with
    // `disconnect`.
    void commandLineKillSwitch() {
        // Back to server 901, whose credentials are right, so the connect below reaches the
        // connected stage.
        QCOMPARE(cli({"select", "901"}).exitCode, 0);
        QCOMPARE(cli({"kill-switch", "sideways"}).exitCode, 2);
        // An invalid value of the global option before the command gives the same exit code 2 as
        // an invalid command argument.
        QCOMPARE(cli({"--kill-switch", "maybe", "status"}).exitCode, 2);
        // The global option stores the setting: status reports the kill switch on, and no table is
        // left over from an earlier run.
        const CliRun on = cli({"--kill-switch", "on", "status", "--json"});
        QCOMPARE(on.exitCode, 0);
        QVERIFY2(on.out.contains("\"kill_switch\":true,\"kill_switch_leftover\":false"), qPrintable(on.out));

        QProcess watcher;
        // Polls every 0.05 s, up to 800 times (about 40 s), and exits with 0 as soon as the table
        // exists. That proves the table was present at some point during the 6 s connect.
        watcher.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("for i in $(seq 800); do nft list table inet corvavpn "
                                                  ">/dev/null 2>&1 && exit 0; sleep 0.05; done; exit 1")});
        const CliRun connected = cli({"connect", "--seconds", "6", "--json"});
        QVERIFY2(connected.exitCode == 0, qPrintable(connected.out + connected.err));
        QVERIFY(watcher.waitForFinished(5000));
        QCOMPARE(watcher.exitCode(), 0);
        // After the connect's own disconnect, the table must be gone.
        QVERIFY(!killSwitchTableThere());

        // As a program that ended without a disconnect leaves it.
        QCOMPARE(
            QProcess::execute(QStringLiteral("nft"), {QStringLiteral("add"), QStringLiteral("table"),
                                                      QStringLiteral("inet"), QStringLiteral("corvavpn")}),
            0);
        // The plain status text reports both the stored setting and the leftover table.
        const CliRun leftover = cli({"status"});
        QVERIFY2(
            leftover.out.contains("Kill switch: on\nThe kill switch's firewall rules from an earlier run"),
            qPrintable(leftover.out));
        QVERIFY(cli({"status", "--json"}).out.contains("\"kill_switch_leftover\":true"));
        // Disconnect removes the table even though no tunnel is running.
        QCOMPARE(cli({"disconnect"}).exitCode, 0);
        QVERIFY(!killSwitchTableThere());

        // The command form stores the setting and prints only the new state.
        const CliRun off = cli({"kill-switch", "off"});
        QCOMPARE(off.exitCode, 0);
        QCOMPARE(off.out.trimmed(), QStringLiteral("Kill switch: off"));
        QVERIFY(cli({"status", "--json"}).out.contains("\"kill_switch\":false"));
    }
};

// No GUI is needed: the controller and the client run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestConnectionE2e)
#include "tst_connection_e2e.moc"
