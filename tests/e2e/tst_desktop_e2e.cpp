// The desktop program's connect tab against the stand-in of the web service, whose catalogue
// leads to the real OpenVPN test server (tests/e2e/testnet.sh): the power button connects, the
// tunnel carries traffic that the screen shows, and the button disconnects again.
#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "platform.h"
#include "qml_window.h"
#include "services/api_services.h"
#include "standin_fixture.h"
#include "tunnel_test_support.h"
#include "ui_setup.h"
#include "visual_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

class TestDesktopE2e : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    StandIn m_service;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_screen = nullptr;

    void press(const QString& name) {
        QQuickItem* target = findVisualItem(m_screen, name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

private slots:
    void initTestCase() {
        if (const QString missing = missingTestNetwork(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The root-owned copy, the log and the store live below a temporary root.
        Config::set(Setting::OpenvpnInstallDir, m_root.filePath("root/usr/local/libexec/corvavpn"));
        Config::set(Setting::SudoersFile, m_root.filePath("root/etc/sudoers.d/corvavpn"));
        QVERIFY(QDir().mkpath(m_root.filePath("root/etc/sudoers.d")));
        Config::set(Setting::OpenvpnSource, QStringLiteral("/usr/sbin/openvpn"));
        Config::set(Setting::DataDirectory, m_root.filePath("data"));
        qputenv("HOME", m_root.filePath("home").toUtf8());
        QVERIFY(Pref::initializeStore(m_root.filePath("data")));
        AppTranslations::setLocale(QStringLiteral("en"));
        installPlatformServices();
        QObject::connect(MyDialogs::instance(), &MyDialogs::notice,
                         [](const QString& title, const QString& message) {
                             qInfo().noquote() << "notice:" << title << message;
                         });

        // Every OpenVPN server of the catalogue leads to the test server.
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_service.useAsService();
        const QStringList credentials =
            readText(qEnvironmentVariable("CORVA_TESTNET_CREDENTIALS")).split('\n');
        Json catalogue = Json::array();
        Json server{
            {"id", 1},
            {"server_ip", qEnvironmentVariable("CORVA_TESTNET_SERVER").toStdString()},
            {"server_type", "Open VPN (UDP)"},
            {"country_names", "Japan Test Lab"},
            {"country_code", "JP"},
            {"status", 1},
            {"server_address", readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_UDP")).toStdString()},
            {"username", credentials.value(0).toStdString()},
            {"password", credentials.value(1).toStdString()}};
        catalogue.push_back(server);
        QVERIFY(m_service.setData("servers", catalogue));

        UiSetup::prepareApplication();
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 1100);
        m_window->show();
        m_screen = showInWindow(*m_engine, *m_window, "import Corva\nHomeScreen { route: \"DesktopE2e#1\" }");
        QVERIFY(m_screen);
    }

    void cleanupTestCase() {
        delete m_screen;
        Registry::reset();
        killOpenvpnProcesses();
    }

    void powerButtonConnectsCarriesTrafficAndDisconnects() {
        // The catalogue arrives and its one server becomes the selection.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::find<APIs>() && Registry::find<APIs>()->serverCount() == 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Pref::vpn().id, QString("1"), 5000);
        HomeController* home = Registry::find<HomeController>();
        QVERIFY(home);

        press("powerButton");
        QTRY_COMPARE_WITH_TIMEOUT(home->vpnState(), QString("connected"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(findVisualItem(m_screen, "stageText")->property("text").toString(),
                                  QString("Connected"), 3000);

        QProcess ping;
        ping.start("ping",
                   {"-c", "5", "-i", "0.2", "-W", "2", qEnvironmentVariable("CORVA_TESTNET_UDP_GATEWAY")});
        QVERIFY(ping.waitForFinished(15000));
        QCOMPARE(ping.exitCode(), 0);
        // The download cell shows the traffic of this connection.
        QTRY_VERIFY_WITH_TIMEOUT(
            findVisualItem(findVisualItem(m_screen, "downloadCell"), "total")->property("text").toString() !=
                QLatin1String("0 B"),
            5000);

        press("powerButton");
        QTRY_COMPARE_WITH_TIMEOUT(findVisualItem(m_screen, "stageText")->property("text").toString(),
                                  QString("Not Connected"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(openvpnProcessCount(), 0, 10000);
    }
};

QTEST_MAIN(TestDesktopE2e)
#include "tst_desktop_e2e.moc"
