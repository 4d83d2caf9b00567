/*
 * Drives the HomeScreen QML component in a real window against m_service and a real store,
 * checking what it shows for each connection stage, traffic figures, hot regions, recent servers,
 * the mode switch and keyboard and accessibility behaviour. The window is created and shown once.
 * Before each test, init clears the store and resets m_service's data. Each test calls openScreen
 * first, because every lookup helper reads from m_screen. Tests whose assertions depend on the
 * catalogue, the settings or the Psiphon configuration then call waitForLoads. A test either feeds
 * a stage through the controller's _previewConnection or taps items by object name, then reads
 * properties back; cleanup deletes the screen and empties the Registry.
 */
#include "controllers/main_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "home_view_model.h"
#include "qml_window.h"
#include "screen_test_session.h"
#include "services/api_services.h"
#include "standin_fixture.h"
#include "ui_setup.h"
#include "visual_tree.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

// Registers the statically linked Corva QML plugin, so the "import Corva" line in openScreen
// resolves.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

// The connect tab in a real window, against the stand-in of the web service and a real store.
class TestHomeScreen : public ScreenTestSession {
    Q_OBJECT

    static constexpr const char* kRoute = "HomeTest#1";

    // Null until openScreen and again after cleanup; item, text, shown and model all dereference
    // it.
    QQuickItem* m_screen = nullptr;

    // Takes an explicit root so that a cell such as downloadCell can be searched for its own
    // "rate" and "total" children.
    static QQuickItem* find(QQuickItem* root, const QString& name) { return findVisualItem(root, name); }

    QQuickItem* item(const QString& name) const { return find(m_screen, name); }
    // A missing item yields "?", so QCOMPARE fails with a readable value instead of dereferencing
    // null.
    QString text(const QString& name) const {
        return item(name) ? item(name)->property("text").toString() : "?";
    }
    // False both for an item that is absent and for one that exists but is hidden.
    bool shown(const QString& name) const { return item(name) && item(name)->isVisible(); }

    // The view model is read from the screen's viewModel property.
    HomeViewModel* model() const { return m_screen->property("viewModel").value<HomeViewModel*>(); }
    // Looked up on every call rather than cached, since cleanup resets the Registry between tests.
    HomeController* controller() const { return Registry::find<HomeController>(); }
    APIs* apis() const { return Registry::find<APIs>(); }

    void openScreen() {
        // The source becomes "import Corva" plus a HomeScreen whose route is kRoute.
        m_screen = showInWindow(*m_engine, *m_window,
                                QByteArray("import Corva\nHomeScreen { route: \"") + kRoute + "\" }");
        QVERIFY(m_screen);
    }

    // Until the catalogue, the settings and the China-mode configuration have come.
    void waitForLoads() {
        // isLoading alone falls when the first of the loads ends, maybe before the catalogue.
        QTRY_VERIFY_WITH_TIMEOUT(apis() && !apis()->isLoading() && apis()->serversLoadedAt() &&
                                     Pref::box()->contains("psiphonConfigJson"),
                                 10000);
    }

    void tap(const QString& name) {
        // Layouts settle before the tap, or it lands where the item was a moment ago.
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        // The name goes into the failure message, so a failed tap says which item was missing or
        // hidden.
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        // Clicks the item's centre in scene coordinates: an item 100 × 40 at scene (10, 200) is
        // clicked at (60, 220).
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

private slots:
    void initTestCase() {
        // A tall 420 × 1100 session; the window is shown once, and each test only replaces the
        // screen inside it.
        QVERIFY(startSession({420, 1100}));
        m_window->show();
    }

    void init() {
        // An empty store keeps recent servers, settings and the VPN mode from leaking between
        // tests.
        Pref::box()->clear();
        // English, because the tests compare display texts.
        AppTranslations::setLocale(QStringLiteral("en"));
        // Restores m_service's default data after tests that replaced "servers" or
        // "psiphon-config".
        QVERIFY(m_service.reset());
    }

    void cleanup() {
        // The screen goes before Registry::reset, while the objects it was built against are still
        // registered.
        delete m_screen;
        m_screen = nullptr;
        Registry::reset();
    }

    void disconnectedWithoutStatus() {
        openScreen();
        waitForLoads();
        QCOMPARE(text("stageText"), QString("Not Connected"));
        QCOMPARE(text("duration"), QString("00:00:00"));
        QCOMPARE(text("buttonLabel"), QString("Connect"));
        QCOMPARE(text("hint"), QString("Tap to connect"));
        // With no stage previewed, the region line stays hidden.
        QVERIFY(!shown("regionLine"));
        QCOMPARE(find(item("downloadCell"), "rate")->property("text").toString(), QString("0 B/s"));
        QCOMPARE(find(item("uploadCell"), "total")->property("text").toString(), QString("0 B"));
        // Accent is the disconnected colour; stageShowsOnTheScreen expects warning or success
        // instead.
        QCOMPARE(item("worldMap")->property("color").value<QColor>(), Palette::light().accent);
    }

    // One row per stage: the stage string, then the expected pill text, button label, hint and
    // colour.
    void stageShowsOnTheScreen_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("wait_connection") << "wait_connection"
                                         << "WAIT CONNECTION"
                                         << "Disconnect"
                                         << "Tap to disconnect" << Palette::light().warning;
        QTest::newRow("connected") << "connected"
                                   << "Connected"
                                   << "Disconnect"
                                   << "Tap to disconnect" << Palette::light().success;
    }

    void stageShowsOnTheScreen() {
        QFETCH(QString, stage);
        QFETCH(QColor, colour);
        openScreen();
        waitForLoads();
        // With no status, only the stage changes; the traffic figures are left alone.
        controller()->_previewConnection(stage, std::nullopt);
        QTEST(text("stageText"), "pill");
        QTEST(text("buttonLabel"), "label");
        QTEST(text("hint"), "hint");
        // Retried until the disc reaches the colour; the map is then compared just once.
        QTRY_COMPARE(item("powerDisc")->property("color").value<QColor>(), colour);
        QCOMPARE(item("worldMap")->property("color").value<QColor>(), colour);
        // The stand-in's catalogue selects a Japanese server.
        QVERIFY(shown("regionLine"));
        QCOMPARE(text("regionLabel"), QString("Japan"));
    }

    // No waitForLoads here: nothing asserted depends on the catalogue.
    void trafficShowsRatesAndTotals() {
        openScreen();
        VpnStatusData status;
        status.duration = "00:00:07";
        status.byteIn = "48300000";
        status.byteOut = "6200000";
        controller()->_previewConnection("connected", status);
        // Two samples half a second apart. byteIn grows by 1 260 000 bytes, about 2.4 × 1 048 576
        // bytes per second of wall time, which matches the expected "2 Mb/s".
        QTest::qWait(500);
        status.duration = "00:00:08";
        status.byteIn = "49560000";
        status.byteOut = "6356000";
        controller()->_previewConnection("connected", status);
        QCOMPARE(text("duration"), QString("00:00:08"));
        QCOMPARE(find(item("downloadCell"), "rate")->property("text").toString(), QString("2 Mb/s"));
        // Matches dividing by 1 048 576: 49 560 000 / 1 048 576 ≈ 47.3, and 6 356 000 / 1 048 576
        // ≈ 6.1 for the upload total.
        QCOMPARE(find(item("downloadCell"), "total")->property("text").toString(), QString("47 Mb"));
        QCOMPARE(find(item("uploadCell"), "total")->property("text").toString(), QString("6 Mb"));
        // Unreadable counters count as zero; the rate of a stopped connection is zero.
        status.byteIn = "garbage";
        // One call covers both rules: the total drops because byteIn can't be read, and the rate
        // drops because the stage is disconnected.
        controller()->_previewConnection("disconnected", status);
        QCOMPARE(find(item("downloadCell"), "rate")->property("text").toString(), QString("0 B/s"));
        QCOMPARE(find(item("downloadCell"), "total")->property("text").toString(), QString("0 B"));
    }

    void hotRegionsFromTheCatalogue() {
        openScreen();
        waitForLoads();
        QTRY_VERIFY(shown("hotRegions"));
        // Each entry is a map with at least code, count and highlighted.
        const QVariantList regions = model()->regions();
        QCOMPARE(regions.at(0).toMap().value("code").toString(), QString("JP"));
        // The default catalogue holds three Japanese servers, which puts JP ahead of US.
        QCOMPARE(regions.at(0).toMap().value("count").toInt(), 3);
        QCOMPARE(regions.at(1).toMap().value("code").toString(), QString("US"));
        // The list never exceeds eight regions.
        QVERIFY(regions.size() <= 8);
        // The first row is highlighted as the selected server's region.
        QVERIFY(regions.at(0).toMap().value("highlighted").toBool());
        QTRY_VERIFY(item("regionChip_JP"));
        QCOMPARE(find(item("regionChip_JP"), "chipName")->property("color").value<QColor>(),
                 Palette::light().accent);

        // The rows stay put while the connection ticks on.
        QSignalSpy regionsChanged(model(), &HomeViewModel::regionsChanged);
        QSignalSpy recentChanged(model(), &HomeViewModel::recentServersChanged);
        for (int i = 0; i < 3; ++i)
            emit controller()->totalConnectionTimeChanged();
        QCOMPARE(regionsChanged.size(), 0);
        QCOMPARE(recentChanged.size(), 0);

        tap("viewAll");
        // "View all" leads to tab 1.
        QCOMPARE(Registry::find<MainController>()->currentIndex(), 1);
    }

    // While connected the new server is selected at once; the switch-over comes later.
    void aPopularRegionSelectsItsFirstServer() {
        openScreen();
        waitForLoads();
        QTRY_VERIFY(item("regionChip_US"));
        controller()->_previewConnection("connected", std::nullopt);
        // Moving to tab 2 first lets the next check prove that the tap returns to tab 0.
        Registry::find<MainController>()->changeTab(2);
        tap("regionChip_US");
        QCOMPARE(controller()->vpn().countryCode, QString("US"));
        // The stored selection changes at once to a US server from the catalogue.
        QCOMPARE(Pref::vpn().serverIp, QString("198.18.2.13"));
        QCOMPARE(Registry::find<MainController>()->currentIndex(), 0);
        // Row 1 is US; its highlight updates after the tap, so it is retried.
        QTRY_VERIFY(model()->regions().at(1).toMap().value("highlighted").toBool());
        // Still connected: selecting a server doesn't reconnect right away.
        QCOMPARE(controller()->vpnState(), QString("connected"));
    }

    void recentServers() {
        VpnList ten;
        for (int i = 0; i < 10; ++i) {
            Vpn server;
            server.id = QString::number(i);
            // Odd indexes are US and even ones SG, so recentServer1 showing "United States" shows
            // the stored order is kept.
            server.countryCode = i % 2 ? "US" : "SG";
            server.countryNames = i % 2 ? "United States" : "Singapore";
            ten << server;
        }
        Pref::setRecentServers(ten);
        openScreen();
        waitForLoads();
        // The stand-in's settings show them: the first three, newest first.
        QTRY_VERIFY(shown("recentServers"));
        // Exactly three rows, recentServer0 to recentServer2.
        QVERIFY(item("recentServer2") && !item("recentServer3"));
        QCOMPARE(item("recentServer1")->property("countryNames").toString(), QString("United States"));

        SettingsModel settings = Pref::settingsModel();
        settings.hideRecent = true;
        Pref::setSettingsModel(settings);
        // Checked without retrying: the section follows the setting at once.
        QVERIFY(!shown("recentServers"));
        settings.hideRecent = false;
        Pref::setSettingsModel(settings);
        QVERIFY(shown("recentServers"));

        // The second element is a number, so this array doesn't decode as server records and the
        // section hides.
        Pref::box()->putText("recentServers", "[{\"id\": 1}, 7]");
        QVERIFY(!shown("recentServers"));
        // A single server (index 4) gives a single row.
        Pref::setRecentServers(ten.mid(4, 1));
        QVERIFY(shown("recentServers"));
        QVERIFY(item("recentServer0") && !item("recentServer1"));
    }

    void withoutServerThePanelLeadsToTheLocations() {
        QVERIFY(m_service.setData("servers", Json::array()));
        openScreen();
        waitForLoads();
        // No catalogue means no hot regions, and the panel falls back to choosing a location.
        QVERIFY(!shown("hotRegions"));
        QCOMPARE(text("panelTitle"), QString("Select Location"));
        QCOMPARE(text("panelSubtitle"), QString("Fastest Server"));
        QVERIFY(shown("changePill"));
        tap("panelServer");
        QCOMPARE(Registry::find<MainController>()->currentIndex(), 1);
    }

    void modeSwitchAppearsWithAUsableConfiguration() {
        // A disabled configuration must not show the switch.
        QVERIFY(m_service.setData("psiphon-config", Json::parse(R"({"enabled": false})")));
        openScreen();
        waitForLoads();
        QVERIFY(!shown("modeSwitch"));
        QVERIFY(m_service.setData("psiphon-config",
                                  Json::parse(R"({"enabled": true, "embedded_server_entries": "e"})")));
        // Reloaded directly, so the new configuration is fetched within the test.
        apis()->loadPsiphonConfig();
        QTRY_VERIFY(shown("modeSwitch"));
        // Index 0 is the mode in force when the store is empty.
        QCOMPARE(item("modeSwitch")->property("index").toInt(), 0);
        tap("segment1");
        QCOMPARE(controller()->vpnModeName(), QString("china"));
        QCOMPARE(item("modeSwitch")->property("index").toInt(), 1);
        // Changing mode leaves the connection disconnected.
        QCOMPARE(controller()->vpnState(), QString("disconnected"));
    }

    void psiphonRegionsInChinaMode() {
        // Set before openScreen, so the screen starts in China mode.
        Pref::setVpnMode("china");
        // The configuration is disabled yet lists two servers, which feed the regions.
        QVERIFY(m_service.setData("psiphon-config", Json::parse(R"({"enabled": false, "servers": [
            {"country": "US", "country_name": "United States"}, {"country": "JP", "country_name": "Japan"}]})")));
        openScreen();
        waitForLoads();
        QTRY_VERIFY(item("regionChip_JP"));
        QVERIFY(!shown("viewAll"));
        // Row 0 is the automatic choice, followed by the two configured regions; hence the panel
        // title "Auto select" while row 0 is highlighted.
        QCOMPARE(model()->regions().size(), 3);
        QVERIFY(model()->regions().at(0).toMap().value("highlighted").toBool());
        QCOMPARE(text("panelTitle"), QString("Auto select"));

        // The tap stores the region and asks for a connection, which this configuration refuses.
        QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
        tap("regionChip_JP");
        QCOMPARE(Pref::psiphonRegion(), QString("JP"));
        QTRY_COMPARE(notices.size(), 1);
        // Argument 1 of the notice carries the message text.
        QCOMPARE(notices.at(0).at(1).toString(), QString("中国增强模式暂不可用，请稍后再试"));
        // After the tap, row 2, Japan, is highlighted instead of the automatic row.
        QVERIFY(model()->regions().at(2).toMap().value("highlighted").toBool());
        QCOMPARE(text("panelTitle"), QString("Japan"));
    }

    void powerButtonFromTheKeyboard() {
        openScreen();
        waitForLoads();
        controller()->_previewConnection("connected", std::nullopt);
        // The window must be active for the key clicks to reach it.
        m_window->requestActivate();
        QQuickItem* button = item("powerButton");
        // One Tab must be enough to reach the power button.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
        // While connected the tap disconnects without a network check.
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        // The disconnect happens synchronously, so there is no retry.
        QCOMPARE(controller()->vpnState(), QString("disconnected"));
        QCOMPARE(text("buttonLabel"), QString("Connect"));
    }

    void everyTapTargetHasAName() {
        // A usable configuration makes the mode switch visible, so its segments are checked too.
        Pref::setPsiphonConfigJson(R"({"enabled": true, "embedded_server_entries": "e"})");
        openScreen();
        waitForLoads();
        QTRY_VERIFY(item("regionChip_JP"));
        // Breadth-first walk over the whole item tree under the screen.
        QList<QQuickItem*> pending = {m_screen};
        int targets = 0;
        while (!pending.isEmpty()) {
            QQuickItem* current = pending.takeFirst();
            pending += current->childItems();
            // Children are queued before this check, so items under a skipped item are still
            // visited.
            if (!current->activeFocusOnTab() || !current->isVisible())
                continue;
            ++targets;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(current);
            QVERIFY(accessible);
            // The failing item's class name goes into the message.
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), current->metaObject()->className());
        }
        // Guards against a walk that finds almost nothing and so passes vacuously.
        QVERIFY(targets >= 6);
    }
};

// Creates the application and runs the private slots in order.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
