// Choosing a server or a Psiphon region: the controller in China mode with the real plug-in layer
// running the fake tunnel-core console client, so that "connected" is a real stage.
#include "controllers/home_controller.h"
#include "controllers/location_choice.h"
#include "controllers/main_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "psiphon_plugin.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestLocationChoice : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static Vpn server(const QString& id, const QString& code) {
        Vpn vpn;
        vpn.id = id;
        vpn.countryCode = code;
        vpn.countryNames = code;
        return vpn;
    }

    // A controller in the given stage: "connected" through the fake client, or "disconnected".
    static void bringTo(HomeController& home, const QString& stage) {
        home.init();
        if (stage == VpnStage::connected) {
            home.connectToVpn(Vpn());
            QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), stage, 5000);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_dir.path()));
        Config::set(Setting::DataDirectory, m_dir.path());
        const QString client =
            QDir(qEnvironmentVariable("CORVA_BINARY_DIR")).filePath("tests/psiphon/fake_psiphon_client");
        QVERIFY2(QFileInfo(client).isExecutable(), qPrintable("missing " + client));
        Config::set(Setting::PsiphonClient, client);
        qputenv("FAKE_PSIPHON_INTERVAL_MS", "100");
        qputenv("FAKE_PSIPHON_SCRIPT", "connect");
        installPsiphonPlugin();
    }

    void init() {
        Pref::clearAuthData();
        Pref::setVpnMode("china");
        Pref::setPsiphonConfigJson(R"({"enabled": true, "client_config": {"PropagationChannelId": "p"},
            "embedded_server_entries": "entry-1", "servers": [{"country": "JP", "entry": ""}]})");
    }

    void selectServer_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<QString>("after");
        QTest::newRow("disconnected: connects at once") << "disconnected" << false << "connected";
        QTest::newRow("connected: ends the connection 2 s later") << "connected" << true << "disconnected";
    }

    // The server is selected and stored and tab 0 shown at once, whatever the stage; the toggle
    // of the controller follows at once or, while connected, after two seconds.
    void selectServer() {
        QFETCH(QString, stage);
        QFETCH(bool, delayed);
        QFETCH(QString, after);
        HomeController home;
        MainController main;
        main.changeTab(1);
        bringTo(home, stage);
        QSignalSpy stages(&home, &HomeController::stageReceived);
        const Vpn chosen = server("7", "us");

        QSignalSpy stored(Pref::box(), &KeyValueBox::changed);
        QSignalSpy selected(&home, &HomeController::vpnChanged);

        QElapsedTimer clock;
        clock.start();
        LocationChoice::selectServer(&home, &main, chosen);
        QCOMPARE(home.vpn(), chosen);
        QCOMPARE(Pref::vpn(), chosen);
        // Stored once, by the controller, and announced once.
        QCOMPARE(std::count_if(stored.cbegin(), stored.cend(),
                               [](const QList<QVariant>& args) { return args.at(0).toString() == "vpn"; }),
                 1);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(main.currentIndex(), 0);
        if (delayed) {
            QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(1800)));
            QCOMPARE(home.vpnState(), QString("connected"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), after, 5000);
        if (delayed)
            QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        else
            QCOMPARE(stages.value(0).value(0).toString(), QString("connecting"));
        home.disConnect();
    }

    // While connecting, a tap cancels: the controller's toggle disconnects at once.
    void selectServerWhileConnectingCancels() {
        HomeController home;
        home.init();
        home.connectToVpn(Vpn());
        QCOMPARE(home.vpnState() == "connected", false);
        LocationChoice::selectServer(&home, nullptr, server("3", "JP"));
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QCOMPARE(Pref::vpn().id, QString("3"));
    }

    // A region tap while connected: stored at once, disconnect, 600 ms pause, connect again.
    void psiphonRegionWhileConnectedReconnects() {
        HomeController home;
        bringTo(home, VpnStage::connected);
        Pref::setPsiphonRegion("JP");
        QSignalSpy changed(&home, &HomeController::psiphonRegionChanged);

        LocationChoice::selectPsiphonRegion(&home, nullptr, QString());
        QCOMPARE(Pref::psiphonRegion(), QString());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(450)));
        QCOMPARE(home.vpnState(), QString("disconnected"));
        QTRY_COMPARE_WITH_TIMEOUT(home.vpnState(), QString("connected"), 5000);
        home.disConnect();
    }
};

QTEST_GUILESS_MAIN(TestLocationChoice)
#include "tst_location_choice.moc"
