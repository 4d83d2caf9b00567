// The desktop program's connect tab against the stand-in of the web service, whose catalogue
// leads to the real OpenVPN test server (tests/e2e/testnet.sh): the power button connects, the
// tunnel carries traffic that the screen shows, and the button disconnects again. Then the whole
// program's screens: sign in from the me tab, connect for a few seconds, disconnect, and the
// totals on the me tab grow.
#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "helpers/usage_text.h"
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

// Links the statically built QML module's plugin, so `import Corva` resolves without a plugin on
// disk.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

class TestDesktopE2e : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    StandIn m_service;
    // Declared before m_window, so the window is destroyed before the engine that its items came
    // from.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // HomeScreen is created in initTestCase and deleted in cleanupTestCase; the second test only
    // hides it.
    QQuickItem* m_screen = nullptr;

    // The first visible item named `name` at or below `root`.
    static QQuickItem* findShown(QQuickItem* root, const QString& name) {
        // An invisible item hides its whole subtree, so the search stops there. A null root yields
        // null.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Depth-first in child order, so the first visible match wins.
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = findShown(child, name))
                return found;
        return nullptr;
    }

    // With a root, only shown items below it are searched; otherwise findVisualItem searches the
    // home screen. The click lands on the item's center, mapped to window coordinates.
    void press(const QString& name, QQuickItem* root = nullptr) {
        QQuickItem* target = root ? findShown(root, name) : findVisualItem(m_screen, name);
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
        // The same data directory is then opened as the store, so the program and the test read
        // the same Pref values.
        Config::set(Setting::DataDirectory, m_root.filePath("data"));
        qputenv("HOME", m_root.filePath("home").toUtf8());
        QVERIFY(Pref::initializeStore(m_root.filePath("data")));
        // English texts, so strings such as "Connected", "Not Connected" and "0 B" match.
        AppTranslations::setLocale(QStringLiteral("en"));
        installPlatformServices();
        // Notices the program would show in dialogs go to the test log, where a failed run can be
        // read.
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

        // The application is prepared first, then the engine, then the window. showInWindow builds
        // the HomeScreen from inline QML with the Corva import.
        UiSetup::prepareApplication();
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 1100);
        m_window->show();
        // A null result means the QML did not load, and every test depends on it.
        m_screen = showInWindow(*m_engine, *m_window, "import Corva\nHomeScreen { route: \"DesktopE2e#1\" }");
        QVERIFY(m_screen);
    }

    void cleanupTestCase() {
        // The screen is deleted before the Registry is reset. The engine and window members are
        // destroyed after this function, in reverse order of declaration.
        delete m_screen;
        Registry::reset();
        killOpenvpnProcesses();
    }

    void powerButtonConnectsCarriesTrafficAndDisconnects() {
        // The catalogue arrives and its one server becomes the selection.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::find<APIs>() && Registry::find<APIs>()->serverCount() == 1, 10000);
        // With only one server in the catalogue, it has to become the stored selection on its own.
        QTRY_COMPARE_WITH_TIMEOUT(Pref::vpn().id, QString("1"), 5000);
        HomeController* home = Registry::find<HomeController>();
        QVERIFY(home);

        press("powerButton");
        QTRY_COMPARE_WITH_TIMEOUT(home->vpnState(), QString("connected"), 30000);
        // The screen's stage text has to follow the controller's state within 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(findVisualItem(m_screen, "stageText")->property("text").toString(),
                                  QString("Connected"), 3000);

        QProcess ping;
        // Five pings through the tunnel; exit code 0 needs at least one reply.
        ping.start("ping",
                   {"-c", "5", "-i", "0.2", "-W", "2", qEnvironmentVariable("CORVA_TESTNET_UDP_GATEWAY")});
        QVERIFY(ping.waitForFinished(15000));
        QCOMPARE(ping.exitCode(), 0);
        // The download cell shows the traffic of this connection.
        QTRY_VERIFY_WITH_TIMEOUT(
            findVisualItem(findVisualItem(m_screen, "downloadCell"), "total")->property("text").toString() !=
                QLatin1String("0 B"),
            5000);

        // A second press of the same button disconnects.
        press("powerButton");
        QTRY_COMPARE_WITH_TIMEOUT(findVisualItem(m_screen, "stageText")->property("text").toString(),
                                  QString("Not Connected"), 3000);
        // Disconnecting must also end the OpenVPN process within 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(openvpnProcessCount(), 0, 10000);
    }

    void signInFromTheMeTabConnectAndSeeTheTotalsGrow() {
        Pref::setIsIntro(true);
        // Hides the home screen of the first test, so the stack built below is what the window
        // shows and what clicks reach.
        m_screen->setVisible(false);
        // A StackView with the Navigator attached. The Connections handler turns the Registry's
        // navigation requests into replaceAll, or back for any other action, so the sign-in flow
        // can move between screens.
        std::unique_ptr<QQuickItem> stack(showInWindow(*m_engine, *m_window, R"(
            import QtQuick
            import QtQuick.Templates as T
            import Corva
            T.StackView {
                id: stack
                readonly property QtObject navigator: Navigator
                Component.onCompleted: Navigator.attach(stack, null)
                Connections {
                    target: Registry
                    function onNavigationRequested(action, screen) {
                        if (action === "replaceAll") Navigator.replaceAll(screen)
                        else Navigator.back()
                    }
                }
            })"));
        QVERIFY(stack);
        // The navigator is exposed as a property so that its QML functions can be called through
        // invokeMethod.
        QObject* navigator = stack->property("navigator").value<QObject*>();
        // Read again on every call, because navigation replaces the current item.
        const auto top = [&] { return stack->property("currentItem").value<QQuickItem*>(); };
        // Name of the screen the navigator reports on top.
        const auto onTop = [&] {
            QVariant name;
            QMetaObject::invokeMethod(navigator, "currentScreen", Q_RETURN_ARG(QVariant, name));
            return name.toString();
        };
        // Opens MainScreen on tab 3, where the profile card shows.
        QMetaObject::invokeMethod(navigator, "push", Q_ARG(QVariant, QStringLiteral("MainScreen")),
                                  Q_ARG(QVariant, QVariant(QVariantMap{{"initialTab", 3}})));
        QTRY_VERIFY_WITH_TIMEOUT(findShown(top(), "profileCard"), 5000);
        QCOMPARE(findShown(top(), "profileTitle")->property("text").toString(), QString("Not signed in"));

        press("profileCard", top());
        QTRY_COMPARE_WITH_TIMEOUT(onTop(), QString("SignInScreen"), 5000);
        // Text is written straight into the inner input items, skipping typing.
        findShown(findShown(top(), "emailField"), "input")->setProperty("text", "demo@corvavpn.example");
        findShown(findShown(top(), "passwordField"), "input")->setProperty("text", "demo-password");
        press("submitButton", top());
        // Signed in, the splash starts the program over and leads to the main screen.
        QTRY_COMPARE_WITH_TIMEOUT(onTop(), QString("SplashScreen"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(onTop(), QString("MainScreen"), 10000);
        QVERIFY(Pref::isLoggedIn());

        // The main screen exposes its tab controller as the `controller` property.
        QObject* tabs = top()->property("controller").value<QObject*>();
        // Tab 0 holds the power button.
        QMetaObject::invokeMethod(tabs, "changeTab", Q_ARG(int, 0));
        QTRY_VERIFY_WITH_TIMEOUT(findShown(top(), "powerButton"), 5000);
        HomeController* home = Registry::find<HomeController>();
        press("powerButton", top());
        QTRY_COMPARE_WITH_TIMEOUT(home->vpnState(), QString("connected"), 30000);
        // The connection timer counts into the stored total from its first tick on.
        const qint64 timeAtConnect = Pref::totalConnectionTime();
        // First tick within 3 s. Its value becomes the base for the growth check below.
        QTRY_VERIFY_WITH_TIMEOUT(Pref::totalConnectionTime() != timeAtConnect, 3000);
        const qint64 firstTick = Pref::totalConnectionTime();
        QProcess ping;
        ping.start("ping",
                   {"-c", "10", "-i", "0.3", "-W", "2", qEnvironmentVariable("CORVA_TESTNET_UDP_GATEWAY")});
        // The event loop keeps running meanwhile, so the connection timer ticks.
        QTRY_VERIFY_WITH_TIMEOUT(ping.state() == QProcess::NotRunning, 15000);
        QCOMPARE(ping.exitCode(), 0);
        // The connection timer counts into the stored total; the traffic goes into the data total.
        QVERIFY2(Pref::totalConnectionTime() >= firstTick + 2, qPrintable(QString::number(firstTick)));
        QTRY_VERIFY_WITH_TIMEOUT(Pref::totalDataUsage() > 0, 5000);
        press("powerButton", top());
        QTRY_COMPARE_WITH_TIMEOUT(home->vpnState(), QString("disconnected"), 10000);

        // The me tab shows the totals as the store holds them.
        QMetaObject::invokeMethod(tabs, "changeTab", Q_ARG(int, 3));
        QTRY_VERIFY_WITH_TIMEOUT(findShown(top(), "timeCell"), 5000);
        // Text of the statValue item inside the named cell of the shown tab.
        const auto shownValue = [&](const char* cell) {
            return findShown(findShown(top(), cell), "statValue")->property("text").toString();
        };
        QCOMPARE(findShown(top(), "profileSubtitle")->property("text").toString(),
                 QString("demo@corvavpn.example"));
        // The shown values must equal the same formatters applied to the stored totals;
        // QTRY_COMPARE polls with its default timeout.
        QTRY_COMPARE(shownValue("timeCell"), UsageText::duration(Pref::totalConnectionTime()));
        QTRY_COMPARE(shownValue("dataCell"), UsageText::bytes(Pref::totalDataUsage()));
        QVERIFY(shownValue("dataCell") != QLatin1String("0 B"));
        // The stack's own items are cleared before the unique_ptr deletes the stack.
        QMetaObject::invokeMethod(stack.get(), "clear");
    }
};

// QTEST_MAIN, since this test shows a window and clicks in it.
QTEST_MAIN(TestDesktopE2e)
#include "tst_desktop_e2e.moc"
