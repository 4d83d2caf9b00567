// The me tab, the account screens and the connection report in a real window with the
// navigation stack, against the stand-in of the web service and a real store.

#include "controllers/auth_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "qml_window.h"
#include "screen_test_session.h"
#include "services/file_cache.h"
#include "standin_fixture.h"
#include "ui_setup.h"
#include "url_opener.h"
#include "visual_tree.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

// Links the app's statically built QML module, so the `import` in the inline QML of initTestCase
// resolves.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

using namespace std::chrono_literals;

// Drives the account-related screens through the same navigator the app uses, finding items by
// objectName and clicking them with real mouse events so that hit testing and visibility count as
// they would for a user.
class TestAccountScreens : public ScreenTestSession {
    Q_OBJECT

    QQuickItem* m_host = nullptr;
    // Every address the app asks to open lands here, through the handler installed in
    // initTestCase, so tests check links without any other program starting.
    QList<QUrl> m_opened;

    QObject* navigator() const { return m_host->property("navigator").value<QObject*>(); }
    // An empty string when the call fails or the navigator returns nothing, which then fails the
    // comparisons in the tests.
    QString currentScreen() const {
        QVariant name;
        QMetaObject::invokeMethod(navigator(), "currentScreen", Q_RETURN_ARG(QVariant, name));
        return name.toString();
    }
    QQuickItem* top() const {
        auto* stack = m_host->property("currentItem").value<QQuickItem*>();
        return stack;
    }
    // Waits until the navigator reports the new screen, so lookups right after a push search the
    // pushed page and not the one below it.
    void push(const QString& screen, const QVariantMap& properties = {}) {
        QMetaObject::invokeMethod(navigator(), "push", Q_ARG(QVariant, screen), Q_ARG(QVariant, properties));
        QTRY_COMPARE(currentScreen(), screen);
    }
    // The first visible item named `name` at or below `root`.
    static QQuickItem* findShown(QQuickItem* root, const QString& name) {
        // A hidden item prunes its whole subtree, so a name that also exists in an inactive part
        // of a page is never returned.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = findShown(child, name))
                return found;
        return nullptr;
    }
    // The named item of the screen on top, else of an open dialog or sheet (in the overlay).
    QQuickItem* item(const QString& name) const {
        if (QQuickItem* found = findShown(top(), name))
            return found;
        // Popups are searched from the window's content item, since they are not children of the
        // page.
        return findShown(m_window->contentItem(), name);
    }
    QString text(const QString& name, const QString& inner = {}) const {
        QQuickItem* found = item(name);
        if (found && !inner.isEmpty())
            found = findShown(found, inner);
        // "?" stands apart from an empty text, so a missing item fails a test that expects an
        // empty value (as row_pin_code does).
        return found ? found->property("text").toString() : QStringLiteral("?");
    }
    bool shown(const QString& name) const { return item(name) && item(name)->isVisible(); }
    // Whether the dialog or sheet `name` of the screen on top is open.
    bool open(const QString& name) const {
        // Looks among QObject children instead of visual ones, because a closed popup has no
        // visible item to find.
        QObject* popup = top() ? top()->findChild<QObject*>(name) : nullptr;
        return popup && popup->property("opened").toBool();
    }

    void tap(const QString& name) {
        // Layout must be done before the item's size and scene position are read; otherwise the
        // click can land at a stale point.
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        // Clicks the item's centre through the window, so whatever is on top at that point
        // receives it, as it would for a user.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void type(const QString& field, const QString& value) {
        // Each form field wraps an inner item named "input"; its text is set directly, without key
        // events.
        QQuickItem* input = findShown(item(field), QStringLiteral("input"));
        QVERIFY2(input, qPrintable(field));
        input->setProperty("text", value);
    }

    // Writes the user straight to the store; the id "42" is what the account screen's user-id row
    // must show. Without an image argument the model's default image is kept.
    static void signIn(const QString& name, const QString& image = {}) {
        UserModel user(QStringLiteral("42"));
        user.name = name;
        user.email = QStringLiteral("ann@corvavpn.example");
        if (!image.isEmpty())
            user.image = image;
        Pref::setUserModel(user);
    }

private slots:
    void initTestCase() {
        QVERIFY(startSession({420, 1200}));
        // The navigator is attached to this stack, and any Registry navigation request other than
        // "replaceAll" is treated as going back.
        m_host = showInWindow(*m_engine, *m_window, R"(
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
            })");
        QVERIFY(m_host);
        // Returning true reports the address as opened.
        UrlOpener::setHandlerForTests([this](const QUrl& url, UrlOpener::Target) {
            m_opened << url;
            return true;
        });
    }

    void init() {
        // Runs before each test: an empty store, English texts, and a web service with its default
        // responses. A failed reset stops the test.
        Pref::box()->clear();
        AppTranslations::setLocale(QStringLiteral("en"));
        QVERIFY(m_service.reset());
        m_opened.clear();
    }

    void cleanup() {
        // Clears the stack and resets the registry so that controllers, and settings on them such
        // as a shortened tick interval, do not carry into the next test.
        QMetaObject::invokeMethod(m_host, "clear");
        Registry::reset();
    }

    void signedOut() {
        push("MineScreen");
        QCOMPARE(text("profileTitle"), QString("Not signed in"));
        QVERIFY(shown("signInPill"));
        QVERIFY(!shown("profileChevron"));
        QVERIFY(!shown("logoutCard"));
        // Nothing stored yet: zero time, zero bytes, and no server code.
        QCOMPARE(text("timeCell", "statValue"), QString("0 min"));
        QCOMPARE(text("dataCell", "statValue"), QString("0 B"));
        QCOMPARE(text("serverCell", "statValue"), QString("--"));
        tap("profileCard");
        QTRY_COMPARE(currentScreen(), QString("SignInScreen"));
        QVERIFY(shown("backButton"));
        // The sign-in form opens with an empty password field.
        QVERIFY(item("passwordField")->property("text").toString().isEmpty());
    }

    void signedInTotalsFollowTheStore() {
        signIn(QString());
        // 3599 s shows as "59 min", so minutes are cut down rather than rounded. 1536 bytes shows
        // as "1.5 KB", one decimal in 1024-based units.
        Pref::setTotalConnectionTime(3599);
        Pref::setTotalDataUsage(1536);
        Vpn server;
        server.countryCode = QStringLiteral("jp");
        Pref::setVpn(server);
        push("MineScreen");
        QCOMPARE(text("profileTitle"), QString("CORVA VPN")); // no name: the product name
        QCOMPARE(text("profileSubtitle"), QString("ann@corvavpn.example"));
        QVERIFY(shown("logoutCard"));
        QVERIFY(!shown("signInPill"));
        QCOMPARE(text("timeCell", "statValue"), QString("59 min"));
        QCOMPARE(text("dataCell", "statValue"), QString("1.5 KB"));
        QCOMPARE(text("serverCell", "statValue"), QString("JP"));

        // The cells follow the store while the screen stays open: 3600 s switches to the hours
        // form and 1048576 bytes to "1.0 MB".
        Pref::setTotalConnectionTime(3600);
        Pref::setTotalDataUsage(1048576);
        QCOMPARE(text("timeCell", "statValue"), QString("1h 0m"));
        QCOMPARE(text("dataCell", "statValue"), QString("1.0 MB"));

        tap("tile_account");
        QTRY_COMPARE(currentScreen(), QString("AccountScreen"));
        QCOMPARE(text("userIdRow", "value"), QString("42"));
        // The device row has the form "<a> - <b>"; the check waits until at least one side is
        // filled in.
        QTRY_VERIFY(text("deviceRow", "value").contains(" - ") && text("deviceRow", "value") != " - ");
        QVERIFY(shown("profileButton"));
    }

    // The account card's picture comes through the image file cache: fetched over the web once
    // and kept on disk; a picture that fails, or an address of any other kind (a local file
    // here, which a plain image element would show), leaves the placeholder.
    void avatarThroughTheFileCache_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("shown");
        QTest::newRow("served") << "/media/logo.png" << true;
        QTest::newRow("missing") << "/media/no-such-picture.png" << false;
        QTest::newRow("local file") << QUrl::fromLocalFile(qEnvironmentVariable("CORVA_SOURCE_DIR") +
                                                           "/assets/images/logo.png")
                                           .toString()
                                    << false;
    }
    void avatarThroughTheFileCache() {
        QFETCH(QString, image);
        QFETCH(bool, shown);
        // Paths beginning with '/' are served by the test web service; any other value, such as a
        // file URL, is used unchanged.
        const QString url = image.startsWith('/') ? m_service.baseUrl() + image : image;
        signIn("Ann", url);
        push("AccountScreen");
        QQuickItem* avatar = item("avatar");
        QVERIFY(avatar);
        QObject* picture = avatar->findChild<QObject*>("avatarPicture");
        QVERIFY(picture);
        const auto settled = [&] {
            const int status = picture->property("status").toInt();
            // The picture element uses the Image status values noted here, and the test waits up
            // to 10 s for it to settle either way.
            return status == 1 /* Ready */ || status == 3 /* Error */;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        QCOMPARE(avatar->property("showsPicture").toBool(), shown);
        // A shown picture leaves a cached file under its address and exactly one request for the
        // logo; the failing rows leave no file and no logo request.
        QCOMPARE(FileCache::appImages().cachedFile(url).has_value(), shown);
        QCOMPARE(m_service.requests("/media/logo.png").size(), size_t(shown ? 1 : 0));
    }

    void signOutFromTheMineScreen() {
        signIn("Ann");
        push("MineScreen");
        tap("logoutCard");
        // The logout card only opens a confirmation; signing out happens on "yes", after which the
        // app returns to the main screen with the store signed out.
        QTRY_VERIFY(open("logoutDialog"));
        tap("yesButton");
        QTRY_COMPARE(currentScreen(), QString("MainScreen"));
        QVERIFY(!Pref::isLoggedIn());
    }

    void contactSheetAndTerms() {
        // Of these settings only one contact entry appears, and it opens email; the terms link
        // uses a scheme the opener refuses.
        const Json settings{{"customer_service_url", ""},
                            {"whatsapp", "https://wa.me/15550100"},
                            {"telegram", ""},
                            {"email1", "help@corva.example"},
                            {"name", "CORVA VPN"},
                            {"terms_condition", "javascript:alert(1)"}};
        SettingsModel model = SettingsModel::fromJson(settings);
        Pref::setSettingsModel(model);
        push("MineScreen");
        tap("tile_contact");
        QTRY_VERIFY(open("contactSheet"));
        QVERIFY(shown("contact1"));
        QVERIFY(!item("contact2"));
        tap("contact1");
        QTRY_VERIFY(!open("contactSheet"));
        QCOMPARE(m_opened,
                 QList<QUrl>{QUrl("mailto:help@corva.example?subject=CORVA%20VPN%20Support&body=")});

        // The refusal is logged as a warning and nothing is added to m_opened, so its size stays
        // 1.
        QTest::ignoreMessage(QtWarningMsg, "Refused to open an address with the scheme javascript");
        tap("tile_terms");
        QCOMPARE(m_opened.size(), 1);
    }

    void themeDialogSwitchesAtOnce() {
        push("MineScreen");
        tap("tile_appearance");
        QTRY_VERIFY(open("themeDialog"));
        // The first choice switches to dark at once, without a confirm step, and closes the
        // dialog.
        tap("choice1");
        QTRY_VERIFY(Pref::isDarkMode());
        QTRY_VERIFY(!open("themeDialog"));
        QCOMPARE(text("tile_appearance", "value"), QString("Dark mode"));
    }

    void signInFromTheForm() {
        push("SignInScreen");
        tap("submitButton");
        QVERIFY(shown("errorText")); // untouched fields show their errors after a tap
        // The empty submit is stopped by validation before any login request is sent.
        QCOMPARE(m_service.requests("login").size(), size_t(0));
        // The email has spaces at both ends, and sign-in still succeeds.
        type("emailField", " demo@corvavpn.example ");
        type("passwordField", "demo-password");
        tap("submitButton");
        QTRY_COMPARE_WITH_TIMEOUT(currentScreen(), QString("SplashScreen"), 10000);
        QVERIFY(Pref::isLoggedIn());
    }

    void resetScreenCountsDown() {
        push("SignInScreen");
        tap("forgotLink");
        QTRY_COMPARE(currentScreen(), QString("ForgotPasswordScreen"));
        // With 40 ms ticks the 60-step countdown ends in about 2.4 s, well within the 10 s wait
        // below.
        Registry::find<AuthController>()->setTickInterval(40ms);
        QCOMPARE(text("sendCodeLabel"), QString("Send code"));
        type("emailField", "demo@corvavpn.example");
        // Every text the label takes, since a short tick can pass between two polls.
        QSignalSpy labelTexts(item("sendCodeLabel"), SIGNAL(textChanged(QString)));
        tap("sendCodeButton");
        QTRY_VERIFY_WITH_TIMEOUT(labelTexts.size() >= 2, 10000);
        // A tap during the countdown must not send another code; the single OTP request checked at
        // the end proves it.
        tap("sendCodeButton"); // no second code while counting
        // The label's first texts after the tap are "60s" and then "59s"; the spy catches both
        // even when a tick passes between polls.
        QCOMPARE(labelTexts.at(0).at(0).toString(), QString("60s"));
        QCOMPARE(labelTexts.at(1).at(0).toString(), QString("59s"));
        QTRY_COMPARE_WITH_TIMEOUT(text("sendCodeLabel"), QString("Send code"), 10000);
        QCOMPARE(m_service.requests("forget-password-get-otp").size(), size_t(1));
    }

    void connectionReport() {
        push("NetworkTestScreen");
        QTRY_COMPARE_WITH_TIMEOUT(text("row_ip_address", "value"), QString("127.0.0.1"), 10000);
        QVERIFY(text("row_location", "value") != "Fetching ...");

        // The lookup now answers with a city, an empty zip and a provider; with this payload the
        // location row shows the placeholder again and the pin-code row is empty.
        QVERIFY(
            m_service.setData("ip-lookup", Json::parse(R"({"city":"Chiyoda","zip":"","isp":"Test Net"})")));
        tap("refreshButton");
        QTRY_COMPARE_WITH_TIMEOUT(text("row_internet_provider", "value"), QString("Test Net"), 10000);
        QCOMPARE(text("row_location", "value"), QString("Fetching ..."));
        QCOMPARE(text("row_pin_code", "value"), QString());
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
