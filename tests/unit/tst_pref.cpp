/*
 * Tests the Pref store against a SQLite file in a temporary directory. It covers defaults, file
 * permissions, persistence across reopen, what clearAuthData keeps, fallback reading of malformed
 * or mistyped records, change signals, and what survives a killed writer process. init runs before
 * each test slot, closing the store, deleting the database and its -wal and -shm files, and
 * reopening, so every slot starts empty. Some slots plant raw records through Pref::box() to
 * bypass the typed setters.
 */
#include "helpers/pref.h"
#include "services/vpn/vpn_backend.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestPref : public QObject {
    Q_OBJECT

private:
    // The directory lasts as long as the test object, so every slot and reopen share one store
    // path.
    QTemporaryDir m_dir;

    // Closing and reinitializing makes the following reads go through a freshly opened store.
    void reopen() {
        Pref::closeStore();
        QVERIFY(Pref::initializeStore(m_dir.path()));
    }

private slots:
    void init() {
        Pref::closeStore();
        // The side files are removed too, so nothing from the previous slot carries into the new
        // store.
        QFile::remove(m_dir.filePath("store.sqlite"));
        QFile::remove(m_dir.filePath("store.sqlite-wal"));
        QFile::remove(m_dir.filePath("store.sqlite-shm"));
        QVERIFY(Pref::initializeStore(m_dir.path()));
    }

    void freshStoreDefaults() {
        QCOMPARE(Pref::lan(), QString("en"));
        QCOMPARE(Pref::isDarkMode(), false);
        QCOMPARE(Pref::vpnMode(), QString("international"));
        QCOMPARE(Pref::isIntro(), false);
        QCOMPARE(Pref::token(), QString());
        QCOMPARE(Pref::isLoggedIn(), false);
        // Without stored user data the user model's id reads as the text "null".
        QCOMPARE(Pref::userModel().id, QString("null"));
        QCOMPARE(Pref::totalConnectionTime(), 0);
        QCOMPARE(Pref::totalDataUsage(), 0);
        QVERIFY(Pref::recentServers().isEmpty());
        QCOMPARE(Pref::vpn(), Vpn());
        QVERIFY(Pref::popupShown().isEmpty());
        QVERIFY(!Pref::skippedUpdate().has_value());
        QVERIFY(!Pref::recommendAppsJson().has_value());
        QCOMPARE(Pref::settingsModel().hideChina, true);
    }

    // After a write, both the database and its WAL file must exist with mode 0600. Masking with
    // 0777 leaves only the permission bits.
    void storeFileIsPrivate() {
        Pref::setToken("secret");
        for (const char* name : {"store.sqlite", "store.sqlite-wal"}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(m_dir.filePath(name)).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0600u);
        }
    }

    void valuesSurviveReopen() {
        Pref::setLan("zh");
        Pref::setIsDarkMode(true);
        // The value exceeds the 32-bit range, checking that 64-bit totals persist intact.
        Pref::setTotalDataUsage(123456789012);
        Vpn server;
        server.id = "7";
        server.countryCode = "JP";
        Pref::setVpn(server);
        reopen();
        QCOMPARE(Pref::lan(), QString("zh"));
        QCOMPARE(Pref::isDarkMode(), true);
        QCOMPARE(Pref::totalDataUsage(), 123456789012);
        QCOMPARE(Pref::vpn(), server);
    }

    void clearAuthDataKeepsLanguageThemeAndMode() {
        Pref::setLan("zh");
        Pref::setIsDarkMode(true);
        Pref::setVpnMode("china");
        Pref::setToken("t");
        Pref::setIsIntro(true);
        Pref::setTotalConnectionTime(60);
        Pref::setPopupShown({{"1_0", "2026-12-01"}});
        UserModel user("3");
        user.email = "a@b.c";
        Pref::setUserModel(user);
        QVERIFY(Pref::isLoggedIn());

        Pref::clearAuthData();
        // Exactly the three preserved keys remain, in this order. Every auth, intro, usage and
        // popup record is gone.
        QCOMPARE(Pref::box()->keys(), QStringList({"lan", "isDarkMode", "vpnMode"}));
        QCOMPARE(Pref::lan(), QString("zh"));
        QCOMPARE(Pref::isDarkMode(), true);
        QCOMPARE(Pref::vpnMode(), QString("china"));
        QCOMPARE(Pref::isLoggedIn(), false);
        QCOMPARE(Pref::isIntro(), false);
        QCOMPARE(Pref::totalConnectionTime(), 0);
    }

    // Only preserved keys that were present are written back, so a store without them ends empty
    // rather than holding defaults.
    void clearAuthDataWritesBackOnlyWhatWasPresent() {
        Pref::setToken("t");
        Pref::clearAuthData();
        QVERIFY(Pref::box()->keys().isEmpty());
    }

    // Each row corrupts one record. The slot then checks all JSON-backed getters, so the corrupted
    // one must fall back to its default and the untouched ones stay default.
    void unreadableRecordsReadAsDefault_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("vpn broken json") << "vpn"
                                         << "{\"id\": ";
        QTest::newRow("vpn is a list") << "vpn"
                                       << "[1, 2]";
        // A field of the wrong type makes the whole record read as default rather than being
        // partly used.
        QTest::newRow("vpn wrong field type") << "vpn"
                                              << "{\"country_code\": 5}";
        QTest::newRow("userData broken") << "userData"
                                         << "not json";
        QTest::newRow("userData name a number") << "userData"
                                                << "{\"email\": \"a@b\", \"name\": 4}";
        QTest::newRow("settings broken") << "settingsModel"
                                         << "{{";
        QTest::newRow("settings name a list") << "settingsModel"
                                              << "{\"name\": []}";
        QTest::newRow("recent not a list") << "recentServers"
                                           << "{}";
        QTest::newRow("recent element not object") << "recentServers"
                                                   << "[{}, 3]";
        QTest::newRow("popupShown a list") << "popupShown"
                                           << "[\"x\"]";
    }

    void unreadableRecordsReadAsDefault() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        Pref::box()->putText(key, text);
        QCOMPARE(Pref::vpn(), Vpn());
        QCOMPARE(Pref::userModel(), UserModel::fromJson(Json::object()));
        QCOMPARE(Pref::isLoggedIn(), false);
        QCOMPARE(Pref::settingsModel(), SettingsModel::fromJson(Json::object()));
        QVERIFY(Pref::recentServers().isEmpty());
        QVERIFY(Pref::popupShown().isEmpty());
    }

    // Getters do not convert between stored kinds. For example, the text "12" is not read as 12,
    // and a boolean under lan gives the default language.
    void valueOfAnotherTypeReadsAsDefault() {
        Pref::box()->putText("isDarkMode", "yes");
        Pref::box()->putBool("lan", true);
        Pref::box()->putText("totalDataUsage", "12");
        Pref::box()->putInt("vpn", 3);
        QCOMPARE(Pref::isDarkMode(), false);
        QCOMPARE(Pref::lan(), QString("en"));
        QCOMPARE(Pref::totalDataUsage(), 0);
        QCOMPARE(Pref::vpn(), Vpn());
    }

    // Non-string values in the popup map are turned into text, so 5 reads back as "5".
    void popupShownTurnsValuesIntoText() {
        Pref::box()->putText("popupShown", R"({"1_0": "2026-01-02", "2_1": 5})");
        const auto shown = Pref::popupShown();
        QCOMPARE(shown.value("1_0"), QString("2026-01-02"));
        QCOMPARE(shown.value("2_1"), QString("5"));
    }

    // Only the exact text "china" maps to VpnMode::china. A different case, an empty value or a
    // qualified name falls back to international.
    void vpnModeOtherThanChinaIsInternational_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<VpnMode>("mode");
        QTest::newRow("china") << "china" << VpnMode::china;
        QTest::newRow("international") << "international" << VpnMode::international;
        QTest::newRow("China") << "China" << VpnMode::international;
        QTest::newRow("empty") << "" << VpnMode::international;
        QTest::newRow("VpnMode.china") << "VpnMode.china" << VpnMode::international;
    }

    void vpnModeOtherThanChinaIsInternational() {
        QFETCH(QString, stored);
        QFETCH(VpnMode, mode);
        Pref::setVpnMode(stored);
        QCOMPARE(vpnModeFromStored(Pref::vpnMode()), mode);
    }

    // Two setters emit one signal each, and clearAuthData accounts for the other two. Only the
    // first two keys are checked.
    void everyWriteAnnouncesItsKey() {
        QSignalSpy spy(Pref::box(), &KeyValueBox::changed);
        Pref::setTotalConnectionTime(5);
        Pref::setRecentServers({Vpn()});
        Pref::clearAuthData();
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), QString("totalConnectionTime"));
        QCOMPARE(spy.at(1).at(0).toString(), QString("recentServers"));
    }

    // A writer killed with SIGKILL leaves a store that opens with its last returned write.
    void lastReturnedWriteSurvivesKill() {
        // The writer helper's path comes from an environment variable; the test is skipped when
        // the binary is absent.
        const QString writer = qEnvironmentVariable("CORVA_BINARY_DIR") + "/tests/store_writer";
        if (!QFile::exists(writer))
            QSKIP("store_writer not built");
        // The store is closed first so the child process is the only one writing to it.
        Pref::closeStore();
        QProcess process;
        process.start(writer, {m_dir.path()});
        QVERIFY(process.waitForStarted(5000));
        qint64 lastReturned = -1;
        QByteArray pending;
        QVERIFY(QTest::qWaitFor(
            [&] {
                pending += process.readAllStandardOutput();
                // Only complete lines are parsed. Any text after the last newline stays in pending
                // until the next poll completes it.
                const int newline = pending.lastIndexOf('\n');
                if (newline >= 0) {
                    const QList<QByteArray> lines = pending.left(newline).split('\n');
                    // The last complete line is the newest value the writer reported as written.
                    lastReturned = lines.last().toLongLong();
                    pending = pending.mid(newline + 1);
                }
                // Polling continues until 2000 writes are reported, or fails after 20 seconds.
                return lastReturned >= 2000;
            },
            20000));
        process.kill();
        QVERIFY(process.waitForFinished(5000));
        QVERIFY(Pref::initializeStore(m_dir.path()));
        // Uses >= because the writer may finish further writes after its last printed line and
        // before the kill lands.
        QVERIFY(Pref::totalConnectionTime() >= lastReturned);
    }
};

QTEST_GUILESS_MAIN(TestPref)
#include "tst_pref.moc"
