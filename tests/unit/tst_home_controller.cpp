/*
 * Exercises HomeController's static helpers and its ties to the preference store: the byte-rate
 * text, the cipher lines added to a profile, the recent-server list, refusing China mode without a
 * usable configuration, the connection-time total and switching between backends. One store in a
 * temporary directory serves every test. init() clears the sign-in data and sets the mode back to
 * international before each test, because several tests change the mode.
 */
#include "controllers/home_controller.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestHomeController : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Builds a JP server with the given id and a profile whose remote address ends in that id.
    static Vpn server(const QString& id) {
        Vpn vpn;
        vpn.id = id;
        vpn.countryCode = "JP";
        vpn.serverAddress = "client\nremote 198.18.0." + id + " 1194\n";
        return vpn;
    }

private slots:
    void initTestCase() { QVERIFY(Pref::initializeStore(m_dir.path())); }
    void init() {
        Pref::clearAuthData();
        Pref::setVpnMode("international");
    }

    // Units step by 1024, and the number rounds half up: 1536 / 1024 = 1.5 gives 2 Kb/s. The unit
    // is picked before rounding, so 1048575 / 1024 ≈ 1023.999 prints 1024 Kb/s rather than 1 Mb/s.
    // 123456789 / 1048576 ≈ 117.7 gives 118 Mb/s. Tb is the largest unit, so 2^50 bytes reads 1024
    // Tb/s.
    void fileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B/s";
        QTest::newRow("1023") << qint64(1023) << "1023 B/s";
        QTest::newRow("1024") << qint64(1024) << "1 Kb/s";
        QTest::newRow("1536 rounds half up") << qint64(1536) << "2 Kb/s";
        QTest::newRow("1048575") << qint64(1048575) << "1024 Kb/s";
        QTest::newRow("123456789") << qint64(123456789) << "118 Mb/s";
        QTest::newRow("one byte") << qint64(1) << "1 B/s";
        QTest::newRow("petabytes stay in Tb") << (qint64(1) << 50) << "1024 Tb/s";
    }

    void fileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(HomeController::getFileSizeString(bytes), text);
    }

    // An AES-256-CBC or AES-128-CBC cipher line gains indented, quoted data-ciphers and
    // data-ciphers-fallback lines naming the same cipher, placed right after it. With both
    // present, only the 128 line gets them. A profile that already has data-ciphers, or that has
    // no cipher line, is sent unchanged.
    void cipherRewrites_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("sent");
        QTest::newRow("256 gains data ciphers")
            << "client\ncipher AES-256-CBC\nverb 3"
            << "client\ncipher AES-256-CBC\n    data-ciphers 'AES-256-CBC'\n    data-ciphers-fallback "
               "'AES-256-CBC'\nverb 3";
        QTest::newRow("both: only the 128 lines")
            << "cipher AES-128-CBC\ncipher AES-256-CBC"
            << "cipher AES-128-CBC\n    data-ciphers 'AES-128-CBC'\n    data-ciphers-fallback "
               "'AES-128-CBC'\ncipher AES-256-CBC";
        QTest::newRow("already negotiated") << "cipher AES-256-CBC\ndata-ciphers AES-256-GCM"
                                            << "cipher AES-256-CBC\ndata-ciphers AES-256-GCM";
        QTest::newRow("no cipher") << "client"
                                   << "client";
    }

    void cipherRewrites() {
        QFETCH(QString, profile);
        QFETCH(QString, sent);
        QCOMPARE(HomeController::_withDataCiphers(profile), sent);
    }

    // Twelve saves leave the list holding 12 down to 3. Saving 5 again moves it to the front
    // without a second copy, the list stays at 10, and 12 is now second.
    void recentServersMoveToFrontWithoutDuplicates() {
        HomeController home;
        for (int i = 1; i <= 12; ++i)
            home.saveConnectedServer(server(QString::number(i)));
        home.saveConnectedServer(server("5"));
        const VpnList recent = Pref::recentServers();
        QCOMPARE(recent.size(), 10);
        QCOMPARE(recent.first().id, QString("5"));
        QCOMPARE(recent.at(1).id, QString("12"));
        QCOMPARE(std::count_if(recent.begin(), recent.end(), [](const Vpn& v) { return v.id == "5"; }), 1);
    }

    // The store holds no Psiphon configuration, so China mode is unavailable. A connect attempt
    // must raise exactly one notice and leave the state disconnected with the timer stopped.
    void chinaModeRefusedWithoutUsableConfiguration() {
        Pref::setVpnMode("china");
        HomeController home;
        home.init();
        QVERIFY(!home.chinaModeAvailable());
        QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
        home.connectToVpn(server("1"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(1).toString(), QString("中国增强模式暂不可用，请稍后再试"));
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QVERIFY(!home.timerRunning());
    }

    // The JSON is set after the controller exists, so psiphonConfig and chinaModeAvailable must
    // read the store when called. Unparsable JSON gives a disabled configuration, while enabled
    // with embedded server entries makes China mode available.
    void psiphonConfigFallsBackToEmpty() {
        HomeController home;
        Pref::setPsiphonConfigJson("{not json");
        QVERIFY(!home.psiphonConfig().enabled);
        Pref::setPsiphonConfigJson(R"({"enabled": true, "embedded_server_entries": "e"})");
        QVERIFY(home.chinaModeAvailable());
    }

    // The account's total that arrives after a sign-in is where counting goes on; the controller
    // never writes an older count over it.
    void connectionTimeFollowsTheStore() {
        // The total is set before construction and changed after it; the controller must show the
        // new total and emit its change signal once.
        Pref::setTotalConnectionTime(5);
        HomeController home;
        QSignalSpy changed(&home, &HomeController::totalConnectionTimeChanged);
        Pref::setTotalConnectionTime(7260);
        QCOMPARE(home.totalConnectionTime(), 7260);
        QCOMPARE(changed.size(), 1);
    }

    // Switching to the mode already active keeps the same backend object and emits nothing.
    // Switching to china stores the mode, changes the mode name and builds a new backend.
    void switchingModes() {
        HomeController home;
        home.init();
        VpnBackend* first = home.backend();
        QSignalSpy changed(&home, &HomeController::vpnModeChanged);
        home.switchMode(VpnMode::international);
        QCOMPARE(home.backend(), first);
        QCOMPARE(changed.size(), 0);
        home.switchMode(VpnMode::china);
        QCOMPARE(Pref::vpnMode(), QString("china"));
        QCOMPARE(home.vpnModeName(), QString("china"));
        QVERIFY(home.backend() != first);
    }
};

QTEST_GUILESS_MAIN(TestHomeController)
#include "tst_home_controller.moc"
