// The customer-service screen with its real web view (Qt WebEngine) against the stand-in's chat
// page. Needs a display: ctest runs it under xvfb-run.

#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "qml_window.h"
#include "screen_test_session.h"
#include "standin_fixture.h"
#include "ui_setup.h"
#include "url_opener.h"
#include "visual_tree.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Links the statically built QML module, so the inline QML's `import` resolves.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

class TestCustomerService : public ScreenTestSession {
    Q_OBJECT

    QQuickItem* m_host = nullptr;
    // Holds the addresses the page hands to the opener, recorded by the handler set in
    // initTestCase.
    QList<QUrl> m_opened;

    QObject* navigator() const { return m_host->property("navigator").value<QObject*>(); }
    QString currentScreen() const {
        QVariant name;
        QMetaObject::invokeMethod(navigator(), "currentScreen", Q_RETURN_ARG(QVariant, name));
        return name.toString();
    }
    QQuickItem* screen() const { return m_host->property("currentItem").value<QQuickItem*>(); }
    QQuickItem* view() const { return screen()->property("webView").value<QQuickItem*>(); }
    QString pageUrl() const { return view() ? view()->property("url").toUrl().toString() : QString(); }
    bool loadError() const { return screen()->property("loadError").toBool(); }
    int progress() const { return screen()->property("progress").toInt(); }
    // Counts as loaded only when the view exists, is not loading, and the screen reports 100
    // percent progress.
    bool loaded() const { return view() && !view()->property("loading").toBool() && progress() == 100; }

    void open() {
        QMetaObject::invokeMethod(
            navigator(), "push", Q_ARG(QVariant, QStringLiteral("CustomerServiceScreen")),
            Q_ARG(QVariant, QVariant(QVariantMap{{"url", m_service.baseUrl() + "/chat"}})));
        QTRY_COMPARE(currentScreen(), QString("CustomerServiceScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 20000);
    }
    // Clicks the link `id` of the page with the mouse, as a user does (the page reports where the
    // link is through its title). Links followed without a user's click neither leave history
    // entries nor open other applications.
    void click(const char* id) {
        // The counter makes each call's title prefix unique, so a title left by an earlier click
        // cannot satisfy the wait. For example, the third call waits for a title such as
        // "at3:120,45" and clicks the page point (120, 45).
        static int clicks = 0;
        const QString tag = QStringLiteral("at%1:").arg(++clicks);
        QMetaObject::invokeMethod(
            view(), "runJavaScript",
            Q_ARG(QString, QStringLiteral("var r = document.getElementById('%1').getBoundingClientRect();"
                                          "document.title = '%2' + Math.round(r.left + r.width / 2) + ','"
                                          " + Math.round(r.top + r.height / 2);")
                               .arg(QString::fromLatin1(id), tag)));
        QTRY_VERIFY_WITH_TIMEOUT(view()->property("title").toString().startsWith(tag), 10000);
        const QStringList at = view()->property("title").toString().mid(tag.size()).split(',');
        // The page's coordinates are taken as the view item's own coordinates and mapped into the
        // window before the click.
        const QPointF point = view()->mapToScene(QPointF(at.value(0).toDouble(), at.value(1).toDouble()));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, point.toPoint());
    }
    // Goes through requestBack rather than back, so the screen first steps back in the web view's
    // history.
    void back() { QMetaObject::invokeMethod(navigator(), "requestBack"); }

private slots:
    void initTestCase() {
        QVERIFY(startSession({420, 780}));
        m_host = showInWindow(*m_engine, *m_window, R"(
            import QtQuick
            import QtQuick.Templates as T
            import Corva
            T.StackView {
                id: stack
                initialItem: Item {}
                readonly property QtObject navigator: Navigator
                Component.onCompleted: Navigator.attach(stack, null)
            })");
        QVERIFY(m_host);
        UrlOpener::setHandlerForTests([this](const QUrl& url, UrlOpener::Target) {
            m_opened << url;
            return true;
        });
    }

    void init() {
        QVERIFY(m_service.reset());
        m_opened.clear();
    }

    void cleanup() {
        // Pops back to the stack's initial empty Item, so every test pushes onto the same one-page
        // stack.
        while (m_host->property("depth").toInt() > 1)
            QMetaObject::invokeMethod(navigator(), "back");
        Registry::reset();
    }

    void chatPageLoadsWithoutFailure() {
        open();
        QVERIFY(!loadError());
        QVERIFY(!findVisualItem(screen(), "progressBar")->isVisible());
        QVERIFY(!findVisualItem(screen(), "failurePanel")->isVisible());
    }

    void otherSchemesGoToTheOpener() {
        open();
        // Mail and Telegram links go to the opener instead of the web view.
        click("mail");
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, 10000);
        QCOMPARE(m_opened.at(0).scheme(), QString("mailto"));
        click("telegram");
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 2, 10000);
        QCOMPARE(m_opened.at(1).toString(), QString("tg://resolve?domain=corvavpn_standin"));
        // The short wait gives any navigation that a link might have started time to show before
        // the page address is checked.
        QTest::qWait(200);
        QCOMPARE(pageUrl(), m_service.baseUrl() + "/chat");
        QVERIFY(!loadError());
    }

    void backGoesThroughTheHistoryFirst() {
        open();
        // An ordinary http link loads inside the view and adds a history entry.
        click("faq");
        QTRY_COMPARE_WITH_TIMEOUT(pageUrl(), m_service.baseUrl() + "/chat/faq", 10000);
        QTRY_VERIFY_WITH_TIMEOUT(view()->property("canGoBack").toBool(), 10000);
        back();
        QTRY_COMPARE_WITH_TIMEOUT(pageUrl(), m_service.baseUrl() + "/chat", 10000);
        QCOMPARE(currentScreen(), QString("CustomerServiceScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(!view()->property("canGoBack").toBool(), 10000);
        // With no web history left, back leaves the screen itself.
        back();
        QTRY_VERIFY(currentScreen() != "CustomerServiceScreen");
    }

    // A picture of the page that fails leaves the page; a page that fails shows the panel, and
    // retry brings the page back.
    void failurePanelOnlyForThePage() {
        // A failing picture inside the page does not count as a page failure.
        QVERIFY(m_service.misbehave("/media/logo.png", Json{{"status", 404}}));
        open();
        QVERIFY(!loadError());

        // The service now drops the connection for the page itself, and the screen's reload shows
        // the failure panel without the progress bar.
        QVERIFY(m_service.misbehave("/chat", Json{{"close", true}}));
        QMetaObject::invokeMethod(screen(), "_reload");
        QTRY_VERIFY_WITH_TIMEOUT(loadError(), 20000);
        QVERIFY(findVisualItem(screen(), "failurePanel")->isVisible());
        QVERIFY(!findVisualItem(screen(), "progressBar")->isVisible());

        // Resetting the service before the retry lets the reload succeed.
        QVERIFY(m_service.reset());
        QQuickItem* retry = findVisualItem(screen(), "retryButton");
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(!loadError() && loaded(), 20000);
    }
};

int main(int argc, char* argv[]) {
    // Runs before the application object is created.
    UiSetup::prepareWebViews();
    QGuiApplication app(argc, argv);
    TestCustomerService test;
    const int result = QTest::qExec(&test, argc, argv);
    // Qt WebEngine 6.4 crashes in its own teardown under Xvfb once a view has been shown; the
    // results are in, so the process ends without tearing the engine down.
    std::fflush(nullptr);
    std::_Exit(result);
}

#include "tst_customer_service.moc"
