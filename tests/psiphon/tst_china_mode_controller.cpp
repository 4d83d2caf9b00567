// The connection controller in China mode: the Psiphon backend and the real plug-in layer
// running the fake console client.
#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "psiphon_plugin.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs HomeController in China mode against the installed plug-in and its fake client. Each test
// builds its own controller, and init resets the auth data, mode, Psiphon configuration, client
// path and script so no test depends on another.
class TestChinaModeController : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // This is the configuration the tests store in the preferences; connectsCountsAndStops shows
    // that starting from it leaves the recent-servers list empty.
    static Json usableConfig() {
        return Json::parse(
            R"({"enabled": true, "client_config": {"PropagationChannelId": "p", "SponsorId": "s"},
            "embedded_server_entries": "entry-1", "servers": [{"country": "JP", "entry": ""}]})");
    }

private slots:
    // The store, the data directory and the environment variable are all set before the plug-in is
    // installed; a variable set with qputenv is inherited by any client process started later.
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_dir.path()));
        Config::set(Setting::DataDirectory, m_dir.path());
        qputenv("FAKE_PSIPHON_INTERVAL_MS", "100");
        installPsiphonPlugin();
    }

    void init() {
        Pref::clearAuthData();
        Pref::setVpnMode("china");
        Pref::setPsiphonConfigJson(json::qstr(usableConfig().dump()));
        Config::set(Setting::PsiphonClient, QStringLiteral(FAKE_PSIPHON_CLIENT));
        // Every test starts from the "connect" script; refusedPrepareEndsTheSession changes the
        // client path instead of the script.
        qputenv("FAKE_PSIPHON_SCRIPT", "connect");
    }

    void connectsCountsAndStops() {
        HomeController home;
        home.init();
        QSignalSpy stages(&home, &HomeController::stageReceived);
        home.connectToVpn(Vpn());
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("connected"), 5000);
        // The first stage is checked only after "connected" is reached, so the spy has certainly
        // recorded it by then.
        QCOMPARE(stages.at(0).at(0).toString(), QString("connecting"));
        QVERIFY(home.timerRunning());
        // Status snapshots with growing totals; the timer stores the traffic.
        QTRY_VERIFY_WITH_TIMEOUT(home.hasStatus() && home.status()->byteIn.toLongLong() > 0, 5000);
        // The preferences only receive traffic and connection time from the running timer, so this
        // waits for at least one second to be counted.
        QTRY_VERIFY_WITH_TIMEOUT(Pref::totalDataUsage() > 0 && Pref::totalConnectionTime() >= 1, 3000);
        QVERIFY(Pref::recentServers().isEmpty());

        home.disConnect();
        // Disconnecting is asynchronous, so this waits until the spy's last stage reads
        // "disconnected".
        QTRY_VERIFY_WITH_TIMEOUT(!stages.isEmpty() && stages.last().at(0).toString() == "disconnected", 8000);
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QVERIFY(!home.timerRunning());
    }

    void refusedPrepareEndsTheSession() {
        // A client path inside the temporary directory that does not exist makes the start fail,
        // and the controller must fall back to "disconnected" with the timer stopped.
        Config::set(Setting::PsiphonClient, m_dir.filePath("missing-client"));
        HomeController home;
        home.init();
        home.connectToVpn(Vpn());
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("disconnected"), 3000);
        QVERIFY(!home.timerRunning());
        QVERIFY(!Pref::isVpnConnected());
    }

    void switchingToInternationalStopsTheTunnel() {
        HomeController home;
        home.init();
        home.connectToVpn(Vpn());
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("connected"), 5000);
        // switchMode is checked without waiting: the state, the stored mode and the timer have all
        // changed by the time it returns.
        home.switchMode(VpnMode::international);
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QCOMPARE(Pref::vpnMode(), QString("international"));
        QVERIFY(!home.timerRunning());
    }
};

QTEST_GUILESS_MAIN(TestChinaModeController)
#include "tst_china_mode_controller.moc"
