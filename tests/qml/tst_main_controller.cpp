/*
 * Exercises MainController's tab switching, foreground refresh and lifetime, with service calls
 * pointed at a closed loopback port so none succeeds. Each row may register an APIs client and
 * registers a controller in Registry, drives changeTab or the application's state signal, and
 * counts the controller's request signals with QSignalSpy. The preference store is set up once in
 * a temporary directory, and cleanup resets Registry after every row so no controller or client
 * carries into the next.
 */
#include "controllers/main_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "route_registry.h"
#include "services/api_services.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestMainController : public QObject {
    Q_OBJECT

private:
    // Temporary directory holding the preference store for the whole run; it is removed together
    // with the test object.
    QTemporaryDir m_store;

private slots:
    void initTestCase() {
        // Service calls go to a closed loopback port and fail quietly.
        Config::set(Setting::HostUrl, QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(Pref::initializeStore(m_store.path()));
    }

    // Runs after every row; without the reset, a controller or APIs client put by one row would
    // still be registered in the next.
    void cleanup() { Registry::reset(); }

    // tabs is the sequence passed to changeTab, loads the expected number of serversLoadRequested
    // signals, and visited the expected visitedTabs list, which always begins with the starting
    // tab 0.
    void changeTabReloadsAnEmptyCatalogueOnlyOnReturn_data() {
        QTest::addColumn<bool>("withApis");
        QTest::addColumn<QList<int>>("tabs");
        QTest::addColumn<int>("loads");
        QTest::addColumn<QList<int>>("visited");

        QTest::newRow("first opening leaves it to the screen")
            << true << QList<int>{1} << 0 << QList<int>{0, 1};
        QTest::newRow("returning to an empty catalogue")
            << true << QList<int>{1, 0, 1} << 1 << QList<int>{0, 1};
        // In 1, 2, 1, 3, 1 the first entry into tab 1 is not counted and the two later returns
        // are, giving 2.
        QTest::newRow("every return") << true << QList<int>{1, 2, 1, 3, 1} << 2 << QList<int>{0, 1, 2, 3};
        QTest::newRow("other tabs never") << true << QList<int>{2, 3, 2, 0, 3} << 0 << QList<int>{0, 2, 3};
        QTest::newRow("without a service client") << false << QList<int>{1, 0, 1} << 0 << QList<int>{0, 1};
        // Both 4 and -1 lie outside tabCount, so neither changes the current tab nor adds to the
        // visited list.
        QTest::newRow("out of range is ignored") << true << QList<int>{4, -1} << 0 << QList<int>{0};
    }

    void changeTabReloadsAnEmptyCatalogueOnlyOnReturn() {
        QFETCH(bool, withApis);
        QFETCH(QList<int>, tabs);
        QFETCH(int, loads);
        QFETCH(QList<int>, visited);

        if (withApis)
            Registry::put(new APIs);
        // Registered under a route name, so the reset in cleanup drops it with the rest of
        // Registry.
        auto* controller = Registry::put(new MainController, QStringLiteral("MainScreen#1"));
        QSignalSpy requested(controller, &MainController::serversLoadRequested);

        for (int tab : tabs)
            controller->changeTab(tab);

        QCOMPARE(requested.count(), loads);
        QCOMPARE(controller->visitedTabs(), visited);
        // An out-of-range last tab leaves the starting index: for {4, -1} the last entry is -1, so
        // 0 is expected.
        const int last = tabs.last() >= 0 && tabs.last() < MainController::tabCount ? tabs.last() : 0;
        QCOMPARE(controller->currentIndex(), last);
    }

    void foregroundRefreshOnlyWithAServiceClient_data() {
        QTest::addColumn<bool>("withApis");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("refreshes");

        QTest::newRow("active with client") << true << int(Qt::ApplicationActive) << 1;
        QTest::newRow("active without client") << false << int(Qt::ApplicationActive) << 0;
        QTest::newRow("inactive") << true << int(Qt::ApplicationInactive) << 0;
        QTest::newRow("hidden") << true << int(Qt::ApplicationHidden) << 0;
    }

    void foregroundRefreshOnlyWithAServiceClient() {
        QFETCH(bool, withApis);
        QFETCH(int, state);
        QFETCH(int, refreshes);

        // The controller comes from RouteRegistry and APIs is put only afterwards, so the expected
        // refresh depends on the client being present when the state changes.
        RouteRegistry registry;
        MainController* controller = registry.mainController(QStringLiteral("MainScreen#1"));
        if (withApis)
            Registry::put(new APIs);
        QSignalSpy refreshed(controller, &MainController::serversRefreshRequested);

        // The operating system cannot move this process to the background here; the application
        // object's own signal is what the controller listens to.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationState(state));

        QCOMPARE(refreshed.count(), refreshes);
    }

    // A route name keeps returning the same controller, removing another route leaves it alive,
    // removing its own route destroys it, and a new route gets a fresh one.
    void controllersLiveAsLongAsTheirRoute() {
        RouteRegistry registry;
        QPointer<MainController> first = registry.mainController(QStringLiteral("MainScreen#1"));
        // Moving to tab 3 makes stale state detectable: the later controller must still be back at
        // index 0 with only tab 0 visited.
        first->changeTab(3);
        QCOMPARE(registry.mainController(QStringLiteral("MainScreen#1")), first.data());

        registry.removeRoute(QStringLiteral("SplashScreen#2"));
        QVERIFY(first);
        registry.removeRoute(QStringLiteral("MainScreen#1"));
        QVERIFY(!first);
        // Once its route is gone, no MainController remains in Registry.
        QVERIFY(!Registry::isRegistered<MainController>());

        MainController* second = registry.mainController(QStringLiteral("MainScreen#3"));
        QCOMPARE(second->currentIndex(), 0);
        QCOMPARE(second->visitedTabs(), QList<int>{0});
    }
};

QTEST_MAIN(TestMainController)
#include "tst_main_controller.moc"
