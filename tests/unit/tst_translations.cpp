/*
 * Unit tests for the translation table, text lookup, the language that lookups resolve to, and the
 * controller that switches it. init runs before every test and resets the shared state: auth data
 * is cleared, the stored "lan" preference is removed and any explicit locale is dropped. With that
 * reset, the current language falls back to English unless a test sets one. The preference store
 * lives in a temporary directory opened once for the run. Data rows check plain, emoji,
 * trailing-blank, missing-key and parameterised lookups, and other tests check that the app name
 * follows the language.
 */
#include "controllers/language_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/translations.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTranslations : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Opens the preference store in the temporary directory once for the whole run; the test case
    // aborts if the store cannot be opened.
    void initTestCase() { QVERIFY(Pref::initializeStore(m_dir.path())); }
    // Runs before every test function and every data row, so a locale or stored language set by
    // one test cannot leak into the next.
    void init() {
        Pref::clearAuthData();
        Pref::box()->remove("lan");
        // nullopt drops the explicit choice, so lookups fall back to the stored language and then
        // to English.
        AppTranslations::setLocale(std::nullopt);
    }

    void tableHasTheSameKeysInBothLanguages() {
        const auto& table = AppTranslations::table();
        // Exactly two languages are allowed, and the English table must match the entries list and
        // hold 154 keys, so adding a string without updating this count fails here; every English
        // key must also exist in the zh table.
        QCOMPARE(table.keys().size(), 2);
        QCOMPARE(table.value("en").size(), int(AppTranslations::entries().size()));
        QCOMPARE(table.value("en").size(), 154);
        for (const QString& key : table.value("en").keys())
            QVERIFY2(table.value("zh").contains(key), qPrintable(key));
    }

    void lookup_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("en plain") << "en"
                                  << "tap_to_connect"
                                  << "Tap to connect";
        QTest::newRow("zh plain") << "zh"
                                  << "tap_to_connect"
                                  << "点击按钮连接";
        QTest::newRow("en emoji") << "en"
                                  << "loading_vpns"
                                  << "Loading VPNs... 😌";
        // Keys are matched exactly: the key with its trailing blank finds its text, while the last
        // row, without the blank, gets the key itself back.
        QTest::newRow("key with trailing blank") << "en"
                                                 << "already_have_an_account? "
                                                 << "Already have an account? ";
        QTest::newRow("en trailing blank kept") << "en"
                                                << "logout_sure"
                                                << "Are you sure you want to exit.? ";
        QTest::newRow("zh product name") << "zh"
                                         << "report_des"
                                         << "这是使用过程中收集的信息摘要。 科瓦VPN 连接中";
        // A key absent from the table comes back unchanged in either language.
        QTest::newRow("en missing key") << "en"
                                        << "no_such_key"
                                        << "no_such_key";
        QTest::newRow("zh missing key") << "zh"
                                        << "no_such_key"
                                        << "no_such_key";
        QTest::newRow("key without trailing blank") << "en"
                                                    << "already_have_an_account?"
                                                    << "already_have_an_account?";
    }

    void lookup() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        AppTranslations::setLocale(language);
        QCOMPARE(AppTranslations::text(key), text);
    }

    void parameters() {
        const QHash<QString, QString> params{{"h", "2"}, {"m", "5"}};
        AppTranslations::setLocale(QString("en"));
        // Placeholders are filled by name from the hash: with h=2 and m=5, the en time_hm text
        // becomes "2h 5m".
        QCOMPARE(AppTranslations::text("time_hm", params), QString("2h 5m"));
        QCOMPARE(AppTranslations::text("time_m", {{"m", "7"}}), QString("7 min"));
        AppTranslations::setLocale(QString("zh"));
        QCOMPARE(AppTranslations::text("time_hm", params), QString("2小时5分"));
    }

    void languageWithoutTableShowsKeys() {
        AppTranslations::setLocale(QString("fr"));
        // A language with no table logs one info message naming it, and the lookup returns the
        // key; ignoreMessage also makes the test fail if that message is never emitted.
        QTest::ignoreMessage(QtInfoMsg, "Missing translations for language: fr");
        QCOMPARE(AppTranslations::text("connect"), QString("connect"));
    }

    void currentLanguageFallsBackToStoredThenEnglish() {
        QCOMPARE(AppTranslations::currentLanguageCode(), QString("en"));
        // With no explicit locale, the stored lan preference decides and the app name follows it;
        // the setLocale call below then overrides the stored value.
        Pref::setLan("zh");
        QCOMPARE(AppTranslations::currentLanguageCode(), QString("zh"));
        QCOMPARE(Config::appName(), QString("科瓦VPN"));
        AppTranslations::setLocale(QString("en"));
        QCOMPARE(Config::appName(), QString("CORVA VPN"));
    }

    void changeLocaleSwitchesStoresAndNotifies() {
        Pref::setLan("zh");
        LanguageController controller;
        QCOMPARE(controller.locale(), QString("zh"));
        QCOMPARE(controller.languages().size(), 2);
        // changeLocale must emit changed exactly once, and the new code must reach both the
        // preference store and translate().
        QSignalSpy spy(&controller, &LanguageController::changed);
        controller.changeLocale("en");
        QCOMPARE(spy.size(), 1);
        QCOMPARE(controller.locale(), QString("en"));
        QCOMPARE(Pref::lan(), QString("en"));
        QCOMPARE(controller.translate("connect"), QString("Connect"));
        QCOMPARE(Config::appName(), QString("CORVA VPN"));
    }
};

// Runs the tests under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
