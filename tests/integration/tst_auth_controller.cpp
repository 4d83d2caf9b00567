// The account controller and the account forms' rules against the stand-in of the web service.

#include "auth_forms.h"
#include "controllers/auth_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "services/device_service.h"
#include "standin_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using Notices = QList<std::pair<QString, QString>>;

// Turns each recorded emission into a (title, text) pair from its first two arguments, so a whole
// run of notices can be checked with one QCOMPARE.
Notices notices(const QSignalSpy& spy) {
    Notices list;
    for (const QList<QVariant>& args : spy)
        list.append({args.at(0).toString(), args.at(1).toString()});
    return list;
}

} // namespace

class TestAuthController : public QObject {
    Q_OBJECT

    StandIn m_standIn;
    // Holds the settings store. Each init deletes and reopens it, so no test sees an earlier
    // test's account or token.
    QTemporaryDir m_data;

    // Runs `task` to its end.
    static void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Passes the same password as both password and confirmation. A QVERIFY failure here returns
    // from this helper only; QTest marks the test failed, but the caller's next lines still run.
    void signUp(AuthController& auth, const QString& email, const QString& password = "secret-pass") {
        run(auth.registerTask("Ann", email, password, password));
        QVERIFY(Pref::isLoggedIn());
    }

private slots:
    // Runs once, before any controller exists: the service must be listening and the data
    // directory set before the store is opened in init.
    void initTestCase() {
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        Config::set(Setting::DataDirectory, m_data.path());
    }

    // The store is closed before its directory is removed and then reopened empty. The device
    // state is reset too, so every test starts signed out.
    void init() {
        QVERIFY(m_standIn.reset());
        Pref::closeStore();
        QDir(m_data.path()).removeRecursively();
        QVERIFY(Pref::initializeStore(m_data.path()));
        DeviceService::resetForTests();
    }

    void signUpSignOutSignIn() {
        AuthController auth;
        QSignalSpy screens(&auth, &AuthController::replaceAllRequested);
        QSignalSpy busy(&auth, &AuthController::isLoadingChanged);

        // Registration lands on MainScreen. The loading flag is expected to change exactly twice,
        // on and then off.
        signUp(auth, "ann@corvavpn.example");
        QCOMPARE(screens.takeFirst().at(0).toString(), QString("MainScreen"));
        QCOMPARE(auth.user().email, std::optional<QString>("ann@corvavpn.example"));
        QCOMPARE(busy.count(), 2);
        QVERIFY(!auth.isLoading());

        // Logout also asks for MainScreen and clears both the signed-in flag and the stored token.
        auth.logout();
        QCOMPARE(screens.takeFirst().at(0).toString(), QString("MainScreen"));
        QVERIFY(!Pref::isLoggedIn());
        QVERIFY(Pref::token().isEmpty());

        // The spy is made after sign-up, so it counts only the notices of the refused login: one
        // from the service and none added by the controller.
        QSignalSpy shown(MyDialogs::instance(), &MyDialogs::notice);
        run(auth.loginTask("ann@corvavpn.example", "wrong-pass"));
        QCOMPARE(screens.count(), 0);
        QCOMPARE(shown.count(), 1); // the service's notice only
        QVERIFY(!Pref::isLoggedIn());

        // A successful login goes to SplashScreen, not to MainScreen as registration does.
        run(auth.loginTask("ann@corvavpn.example", "secret-pass"));
        QCOMPARE(screens.takeFirst().at(0).toString(), QString("SplashScreen"));
        QVERIFY(Pref::isLoggedIn());
        QVERIFY(!auth.isLoading());
    }

    void passwordResetWithTheMailedCode() {
        AuthController auth;
        // Ticks of 20ms instead of the normal interval keep the countdown started by sendOtpTask
        // from outliving the test.
        auth.setTickInterval(20ms);
        signUp(auth, "reset@corvavpn.example", "old-pass-1");
        auth.logout();

        QSignalSpy shown(MyDialogs::instance(), &MyDialogs::notice);
        QSignalSpy closes(&auth, &AuthController::closeRequested);
        // A sent code sets isOtpSent, starts the countdown at 60 and shows one success notice.
        run(auth.sendOtpTask("reset@corvavpn.example"));
        QVERIFY(auth.isOtpSent());
        QCOMPARE(auth.otpCountdown(), 60);
        QCOMPARE(notices(shown), (Notices{{"Success", "OTP sent successfully"}}));
        // Reads the code the service would have mailed, so the test can submit the real one.
        const QString code = m_standIn.otp("reset@corvavpn.example");
        QVERIFY(!code.isEmpty());

        shown.clear();
        // Picks a code that is sure to differ from the real one: "111111" if the real code is
        // "000000", otherwise "000000".
        run(auth.forgotAccountTask("reset@corvavpn.example", "000000" == code ? "111111" : "000000",
                                   "new-pass-1", "new-pass-1"));
        QCOMPARE(closes.count(), 0);
        // Only the last notice is checked. A refused reset does not request a close.
        QCOMPARE(notices(shown).last(), (std::pair<QString, QString>{"Error", "Failed to reset password"}));

        shown.clear();
        run(auth.forgotAccountTask("reset@corvavpn.example", code, "new-pass-1", "new-pass-1"));
        QCOMPARE(closes.count(), 1);
        QCOMPARE(notices(shown), (Notices{{"Success", "Password reset successfully"}}));

        // The new password is accepted, which shows the reset reached the service.
        run(auth.loginTask("reset@corvavpn.example", "new-pass-1"));
        QVERIFY(Pref::isLoggedIn());
    }

    void refusedCodeRequestShowsBothNotices() {
        AuthController auth;
        QSignalSpy shown(MyDialogs::instance(), &MyDialogs::notice);
        // The e-mail has no account, so the service refuses. One notice comes from the service and
        // the controller's own error is the last one.
        run(auth.sendOtpTask("nobody@corvavpn.example"));
        QVERIFY(!auth.isOtpSent());
        QCOMPARE(shown.count(), 2);
        QCOMPARE(notices(shown).last(), (std::pair<QString, QString>{"Error", "Failed to send OTP"}));
    }

    // 60 … 0, then the code may be asked for again on the tick after 0.
    void countdown() {
        AuthController auth;
        // With 10ms ticks the 61 expected ticks take well under the 10s wait below.
        auth.setTickInterval(10ms);
        // Sets the countdown as if a code had been sent, without contacting the service.
        auth._previewCountdown(60);        // the code was sent
        QList<std::pair<int, bool>> ticks; // countdown and whether the code counts as sent, per tick
        // Captures the state at every updated emission. The expected list assumes exactly one
        // emission per tick.
        connect(&auth, &AuthController::updated, this, [&] {
            ticks.append({auth.otpCountdown(), auth.isOtpSent()});
        });
        // Starting the timer does not tick at once, so the countdown still reads 60.
        auth.startOtpTimer();
        QCOMPARE(auth.otpCountdown(), 60);
        // 61 ticks in all: 59 down to 0 is 60 ticks with the code still counted as sent, and one
        // more clears it.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 61, 10000);
        QList<std::pair<int, bool>> expected;
        for (int left = 59; left >= 0; --left)
            expected.append({left, true});
        expected.append({0, false}); // the 61st tick frees the button
        QCOMPARE(ticks, expected);
        // Five more tick intervals with no new entries show the timer stopped after clearing the
        // flag.
        QTest::qWait(50);
        QCOMPARE(ticks.size(), 61); // the timer stopped
    }

    void profileUpdate() {
        AuthController auth;
        signUp(auth, "pat@corvavpn.example");
        QSignalSpy shown(MyDialogs::instance(), &MyDialogs::notice);
        QSignalSpy closes(&auth, &AuthController::closeRequested);

        // A password that differs from its confirmation gives an error notice and no close
        // request.
        run(auth.profileUpdateTask("Pat", "pat@corvavpn.example", "new-pass-2", "other-pass"));
        QCOMPARE(closes.count(), 0);
        QCOMPARE(notices(shown).last(), (std::pair<QString, QString>{"Error", "Profile Update Failed"}));

        shown.clear();
        // On success, the new name must reach both the stored user model and the controller's
        // cached user.
        run(auth.profileUpdateTask("Pat Lee", "pat@corvavpn.example", "new-pass-2", "new-pass-2"));
        QCOMPARE(closes.count(), 1);
        QCOMPARE(notices(shown), (Notices{{"Success", "Profile Updated Successfully"}}));
        QCOMPARE(Pref::userModel().name, std::optional<QString>("Pat Lee"));
        QCOMPARE(auth.user().name, std::optional<QString>("Pat Lee"));
    }

    // What each form sends: which fields are trimmed and how the passwords are compared.
    void trimmingRules_data() {
        // An empty "problem" means the form accepted the input. A null "sent" means nothing may
        // reach "path".
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("sent");
        // Sign-in trims the e-mail but sends the password exactly as typed, blanks included.
        QTest::newRow("sign-in: e-mail trimmed, password as typed")
            << "signIn" << QStringList{"  demo@corvavpn.example ", " demo-password "} << ""
            << "login" << Json{{"email", "demo@corvavpn.example"}, {"password", " demo-password "}};
        // Blank-only input is not rejected: the e-mail is sent as an empty string.
        QTest::newRow("sign-in: blanks only") << "signIn" << QStringList{"   ", "  "} << ""
                                              << "login" << Json{{"email", ""}, {"password", "  "}};
        // Sign-up compares the passwords before trimming, so one trailing blank is enough to
        // refuse.
        QTest::newRow("sign-up: a trailing blank makes passwords differ")
            << "signUp" << QStringList{"Ann", "ann@corvavpn.example", "secret-pass ", "secret-pass"}
            << "password_not_match"
            << "register" << Json();
        // Once the untrimmed passwords match, every field is sent trimmed.
        QTest::newRow("sign-up: equal as typed, sent trimmed")
            << "signUp" << QStringList{" Ann ", " ann@corvavpn.example", " secret-pass ", " secret-pass "}
            << ""
            << "register"
            << Json{{"name", "Ann"},
                    {"email", "ann@corvavpn.example"},
                    {"password", "secret-pass"},
                    {"password_confirmation", "secret-pass"}};
        // Reset compares after trimming, unlike sign-up, so "new-pass-1 " equals "new-pass-1".
        QTest::newRow("reset: equal after trimming")
            << "reset" << QStringList{" demo@corvavpn.example ", " 123456 ", "new-pass-1 ", "new-pass-1"}
            << ""
            << "forget-password-update"
            << Json{{"email", "demo@corvavpn.example"},
                    {"otp", "123456"},
                    {"password", "new-pass-1"},
                    {"password_confirmation", "new-pass-1"}};
        QTest::newRow("reset: different")
            << "reset" << QStringList{"demo@corvavpn.example", "1", "new-pass-1", "new-pass-2"}
            << "password_not_match"
            << "forget-password-update" << Json();
        // A blank-only e-mail is refused with the key shown, before any request is made.
        QTest::newRow("send code: blank e-mail")
            << "sendCode" << QStringList{"   "} << "enter_your_valid_email"
            << "forget-password-get-otp" << Json();
        QTest::newRow("send code: e-mail trimmed")
            << "sendCode" << QStringList{" demo@corvavpn.example "} << ""
            << "forget-password-get-otp" << Json{{"email", "demo@corvavpn.example"}};
    }
    void trimmingRules() {
        QFETCH(QString, form);
        QFETCH(QStringList, typed);
        QFETCH(QString, problem);
        QFETCH(QString, path);
        QFETCH(Json, sent);
        AuthController auth;
        QString answer;
        // Chooses the form by its name. Any name other than the first three goes to sendCode with
        // the first field.
        if (form == "signIn")
            answer = AuthForms::signIn(&auth, typed[0], typed[1]);
        else if (form == "signUp")
            answer = AuthForms::signUp(&auth, typed[0], typed[1], typed[2], typed[3]);
        else if (form == "reset")
            answer = AuthForms::resetPassword(&auth, typed[0], typed[1], typed[2], typed[3]);
        else
            answer = AuthForms::sendCode(&auth, typed[0]);
        QCOMPARE(answer, problem);
        // A refused form must neither start loading nor send a request.
        if (sent.is_null()) {
            QVERIFY(!auth.isLoading());
            QCOMPARE(m_standIn.requests(path).size(), size_t(0));
            return;
        }
        // Accepted forms send asynchronously, so the check waits until loading ends before reading
        // what the service recorded.
        QTRY_VERIFY_WITH_TIMEOUT(!auth.isLoading(), 10000);
        const Json requests = m_standIn.requests(path);
        QCOMPARE(requests.size(), size_t(1));
        const Json body = requests.at(0)["json"];
        // Only the listed keys are compared. A key missing from the body reads as "<absent>", so
        // the comparison fails instead of throwing.
        for (const auto& [key, value] : sent.items())
            QCOMPARE(json::qstr(body.value(key, std::string("<absent>"))),
                     json::qstr(value.get<std::string>()));
    }

    void readiness() {
        // A field holding only a blank counts as filled; only an empty field makes the form not
        // ready.
        QVERIFY(AuthForms::ready({"a", " "}));
        QVERIFY(!AuthForms::ready({"a", ""}));
        QCOMPARE(AuthForms::authButtonColor(true, false), QColor(0xD6, 0xA2, 0x1E));
        // Dimmed gold, opaque: 0.45 over white, 0.35 over the dark page.
        QCOMPARE(AuthForms::authButtonColor(false, false), QColor(0xED, 0xD5, 0x9A));
        // The disabled colour changes with the second argument; the enabled colour is checked only
        // with false.
        QCOMPARE(AuthForms::authButtonColor(false, true), QColor(0x5C, 0x4C, 0x22));
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
