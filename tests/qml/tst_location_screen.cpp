// The locations tab and its cards in a real offscreen window, with a real store and the stand-in
// of the web service. The store is in China mode without a Psiphon configuration, so a tap that
// selects a server ends with the controller's refusal instead of a tunnel.
#include "controllers/home_controller.h"
#include "controllers/main_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "qml_window.h"
#include "services/api_services.h"
#include "standin_fixture.h"
#include "ui_setup.h"
#include "visual_tree.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

Json serverJson(int id, const char* code, const char* names, bool china = false) {
    return Json{{"id", id},
                {"server_ip", "198.18.9." + std::to_string(id)},
                {"server_type", "Open VPN (UDP)"},
                {"country_names", names},
                {"country_code", code},
                {"is_china", china}};
}

Vpn vpnWithId(const QString& id) {
    Vpn vpn;
    vpn.id = id;
    vpn.countryCode = QStringLiteral("JP");
    vpn.countryNames = QStringLiteral("Japan");
    return vpn;
}

} // namespace

class TestLocationScreen : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;
    StandIn m_standIn;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    // Shows `qml` (with QtQuick and Corva imported) in a fresh 420 × 700 window.
    QQuickItem* show(const QByteArray& qml) {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 700);
        m_root = showInWindow(*m_engine, *m_window, "import QtQuick\nimport Corva\n" + qml,
                              QUrl(QStringLiteral("qrc:/test.qml")));
        return m_root;
    }

    QQuickItem* find(const QString& name) const { return findVisualItem(m_root, name); }

    static QPoint centerOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void click(QQuickItem* item) { QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centerOf(item)); }

    // Drags with the mouse in small steps, as a hand would.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(m_window.get(), from + (to - from) * step / 12, 16);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, to, 16);
    }

    // The focusable content of the proxy page's row named `name` ("header_US", "server_2"), if the
    // list shows it. Rows kept for reuse stay in the item tree, so the list itself is asked.
    QQuickItem* row(const QString& name) const {
        QQuickItem* list = findVisualItem(find(QStringLiteral("proxyTab")), QStringLiteral("rows"));
        const int count = list ? list->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            auto* target = item ? item->property("focusTarget").value<QQuickItem*>() : nullptr;
            if (target && target->objectName() == name)
                return target;
        }
        return nullptr;
    }

    QQuickItem* listHeader(const char* page) const {
        QQuickItem* tab = find(QLatin1String(page));
        QQuickItem* rows = findVisualItem(tab, QStringLiteral("rows"));
        return rows ? rows->property("headerItem").value<QQuickItem*>() : nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_store.path()));
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        UiSetup::prepareApplication();
    }

    void init() {
        Pref::box()->clear();
        Pref::setVpnMode(QStringLiteral("china"));
        AppTranslations::setLocale(QStringLiteral("en"));
        QVERIFY(m_standIn.reset());
        m_standIn.useAsService();
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
    }

    void cleanup() {
        m_window.reset();
        m_root = nullptr;
        m_engine.reset();
        Registry::reset();
    }

    // A code without a bundled flag, in any case, shows the neutral flag "xx".
    void flagsFallBackToTheNeutralFlag() {
        QVERIFY(show(R"(Row {
            FlagCircle { objectName: "zz"; code: "zz" }
            FlagCircle { objectName: "empty"; code: "" }
            FlagCircle { objectName: "xx"; code: "xx" }
            FlagCircle { objectName: "jp"; code: "jp" }
            FlagCircle { objectName: "JP"; code: "JP" }
        })"));
        const QImage shot = m_window->grabWindow();
        auto imageOf = [&](const char* name) {
            QQuickItem* flag = find(QLatin1String(name));
            return shot.copy(flag->mapRectToScene(flag->boundingRect()).toRect());
        };
        QCOMPARE(imageOf("zz"), imageOf("xx"));
        QCOMPARE(imageOf("empty"), imageOf("xx"));
        QCOMPARE(imageOf("jp"), imageOf("JP"));
        QVERIFY(imageOf("jp") != imageOf("xx"));
    }

    // The selected card is the one whose id equals the stored server's, in either form of the
    // record; a tap selects and stores its server, shows tab 0 and asks the controller to connect.
    void vpnCardsFollowAndChangeTheSelection() {
        Pref::setVpn(vpnWithId(QStringLiteral("5")));
        // Cards hand over their server's id; both servers are known to the client.
        Pref::setRecentServers({vpnWithId(QStringLiteral("5")), vpnWithId(QStringLiteral("8"))});
        auto* main = Registry::put(new MainController);
        main->changeTab(1);
        QVERIFY(show(R"(Column {
            VpnCard { objectName: "record"; width: 400 }
            VpnCard { objectName: "json"; width: 400; vpn: ({ id: 5, country_code: "de", country_names: "Germany" }) }
        })"));
        auto* record = find("record");
        auto* json = find("json");
        record->setProperty("vpn", QVariant::fromValue(vpnWithId(QStringLiteral("8"))));
        QCOMPARE(record->property("countryNames").toString(), QString("Japan"));
        QCOMPARE(json->property("countryCode").toString(), QString("de"));
        QCOMPARE(json->property("selected").toBool(), true);
        QCOMPARE(record->property("selected").toBool(), false);
        QCOMPARE(findVisualItem(json, "name")->property("font").value<QFont>().bold(), true);

        QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
        click(record);
        QCOMPARE(Pref::vpn().id, QString("8"));
        QCOMPARE(Registry::find<HomeController>()->vpn().id, QString("8"));
        QCOMPARE(main->currentIndex(), 0);
        QTRY_COMPARE(record->property("selected").toBool(), true);
        QCOMPARE(json->property("selected").toBool(), false);
        // China mode without a configuration: the controller refused to connect.
        QCOMPARE(notices.size(), 1);

        json->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(Pref::vpn().id, QString("5"));
    }

    void hideChinaRemovesTheChinaPage_data() {
        QTest::addColumn<bool>("hideChina");
        QTest::newRow("China shown") << false;
        QTest::newRow("China hidden") << true;
    }

    void hideChinaRemovesTheChinaPage() {
        QFETCH(bool, hideChina);
        // No service: the settings stay as the test writes them.
        Config::set(Setting::HostUrl, QStringLiteral("http://127.0.0.1:9"));
        Pref::setVpnMode(QStringLiteral("international"));
        SettingsModel settings;
        settings.hideChina = hideChina;
        Pref::setSettingsModel(settings);
        QVERIFY(show("LocationScreen {}"));
        QTRY_VERIFY(find("proxyTab"));
        QCOMPARE(find("pageSwitch") != nullptr, !hideChina);
        QQuickItem* pages = find("pages");
        QCOMPARE(pages ? pages->property("count").toInt() : 1, hideChina ? 1 : 2);
        // The body follows the setting while shown.
        settings.hideChina = !hideChina;
        Pref::setSettingsModel(settings);
        QTRY_COMPARE(find("pageSwitch") != nullptr, hideChina);
    }

    // Loading view while the first load is in flight; not-found view for an empty catalogue,
    // which can be pulled to load again; the rows once servers arrive.
    void placeholdersAndPullToRefresh() {
        Pref::setVpnMode(QStringLiteral("international"));
        SettingsModel settings;
        settings.hideChina = false;
        Pref::setSettingsModel(settings);
        QVERIFY(m_standIn.setData("servers", Json::array()));
        // The service client has one loading flag for all its requests: all of them are slow here.
        for (const char* path : {"server/all", "setting-data", "psiphon-config"})
            QVERIFY(m_standIn.misbehave(QLatin1String(path), Json{{"delay_ms", 500}, {"times", 1}}));
        QVERIFY(show("LocationScreen {}"));
        QTRY_VERIFY(listHeader("proxyTab"));
        QCOMPARE(listHeader("proxyTab")->objectName(), QString("loadingView"));
        // The China page is built when it is first shown.
        QCOMPARE(find("chinaTab"), nullptr);
        click(find("segment1"));
        QTRY_VERIFY(listHeader("chinaTab"));
        QCOMPARE(listHeader("chinaTab")->objectName(), QString("loadingView"));
        click(find("segment0"));
        QTRY_COMPARE(find("pages")->property("currentIndex").toInt(), 0);
        auto* strip = find("pages")->property("contentItem").value<QQuickItem*>();
        QTRY_VERIFY(!strip->property("moving").toBool());
        APIs* apis = Registry::find<APIs>();
        QTRY_VERIFY_WITH_TIMEOUT(apis->serversLoadedAt().has_value(), 5000);
        QTRY_COMPARE(listHeader("proxyTab")->objectName(), QString("notFoundView"));

        const Json catalogue =
            Json::array({serverJson(1, "us", "United States"), serverJson(2, "US", "United States"),
                         serverJson(3, "US", "United States"), serverJson(4, "CN", "China")});
        QVERIFY(m_standIn.setData("servers", catalogue));
        QVERIFY(m_standIn.misbehave("server/all", Json{{"delay_ms", 300}, {"times", 1}}));
        const int before = int(m_standIn.requests("server/all").size());
        QQuickItem* tab = find("proxyTab");
        drag(centerOf(tab) - QPoint(0, 150), centerOf(tab) + QPoint(0, 100));
        QTRY_VERIFY_WITH_TIMEOUT(
            tab->property("catalogue").value<QObject*>()->property("refreshing").toBool(), 1000);
        QVERIFY(findVisualItem(tab, "refreshIndicator")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(int(m_standIn.requests("server/all").size()), before + 1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !tab->property("catalogue").value<QObject*>()->property("refreshing").toBool(), 5000);

        // Two groups for the two spellings, collapsed; a tap on a header expands it.
        QTRY_VERIFY(row("header_US"));
        QVERIFY(row("header_us"));
        QCOMPARE(listHeader("proxyTab"), nullptr);
        QCOMPARE(row("server_2"), nullptr);
        click(row("header_US"));
        QTRY_VERIFY(row("server_2") && row("server_2")->isVisible());
        QVERIFY(row("server_3"));
        QCOMPARE(row("server_1"), nullptr);

        // Tab walks the rows in their visual order; Return on a header opens or closes its group.
        row("header_US")->forceActiveFocus();
        for (const char* next : {"server_2", "server_3", "header_us"}) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QTRY_VERIFY2(row(QLatin1String(next)) && row(QLatin1String(next))->hasActiveFocus(), next);
        }
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(row("server_1"));
        QTest::keyClick(m_window.get(), Qt::Key_Backtab);
        QTRY_VERIFY(row("server_3") && row("server_3")->hasActiveFocus());

        // Rows come back whole after fading out with a closing group (the list reuses them) or
        // after a fade-in cut short by the next change.
        click(row("header_US"));
        QTRY_COMPARE(row("server_2"), nullptr);
        click(row("header_US"));
        QTRY_VERIFY(row("server_2"));
        QTest::qWait(400);
        for (const char* name : {"server_2", "server_3", "server_1"}) {
            QQuickItem* shown = row(QLatin1String(name));
            QVERIFY2(shown, name);
            for (QQuickItem* item = shown; item && item != m_root; item = item->parentItem())
                QVERIFY2(item->opacity() == 1.0, name);
        }
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestLocationScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_location_screen.moc"
