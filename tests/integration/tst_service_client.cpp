// The service client against the stand-in of the web service, over real HTTP on loopback.

#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "platform.h"
#include "services/api_services.h"
#include "services/auth_services.h"
#include "services/device_service.h"
#include "services/file_cache.h"
#include "services/popup_service.h"
#include "services/recommended_apps.h"
#include "services/update_service.h"
#include "standin_fixture.h"

#include <QDate>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A connection controller reduced to what the catalogue needs; like the real one, it owns the
// selection and keeps it in the store.
class FakeConnection : public ConnectionSelection {
public:
    // Returned by vpnState. Tests set it to "connected" to check that a loaded catalogue leaves
    // the selection alone.
    QString state = QStringLiteral("disconnected");
    // Keeps the last server the catalogue pushed, so tests can compare it with what the store
    // holds.
    std::optional<Vpn> selected;
    QString vpnState() const override { return state; }
    // Reads from the store rather than from `selected`, so a server saved before the test counts
    // as the current selection.
    Vpn selectedVpn() const override { return Pref::vpn(); }
    void setSelectedVpn(const Vpn& server) override {
        selected = server;
        Pref::setVpn(server);
    }
};

Json server(int id, const char* code, const char* type = "Open VPN (UDP)", bool china = false) {
    return Json{{"id", id},
                {"server_ip", "198.18.5." + std::to_string(id)},
                {"server_type", type},
                {"country_names", std::string(code) + " City"},
                {"country_code", code},
                {"server_address", "client\nremote 198.18.5." + std::to_string(id) + " 1194\n"},
                {"username", "u"},
                {"password", "p"},
                {"is_china", china ? 1 : 0}};
}

Json catalogue(std::initializer_list<Json> servers) {
    return Json(servers);
}

int count(const Json& requests) {
    return int(requests.size());
}

} // namespace

class TestServiceClient : public QObject {
    Q_OBJECT

    StandIn m_standIn;
    QTemporaryDir m_data;
    FakeConnection m_connection;

    // Registers through the service class directly. A true result is required, and registration
    // also signs in.
    void signUp(const QString& email) {
        AuthService auth;
        QVERIFY(QCoro::waitFor(auth.registerAccount("Ann", email, "secret-pass", "secret-pass")));
    }

private slots:
    void initTestCase() {
        // The time zone is set before any test reads local dates, which notices and update offers
        // compare with QDate::currentDate.
        qputenv("TZ", "Asia/Tokyo");
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        Config::set(Setting::DataDirectory, m_data.path());
        // The device report and the update check name this machine's platform.
        installPlatformServices();
    }

    // Besides the store, the fake connection and the per-run state of the device, popup and update
    // services are reset, so "once per run" rules start over in each test.
    void init() {
        QVERIFY(m_standIn.reset());
        Pref::closeStore();
        QDir(m_data.path()).removeRecursively();
        QVERIFY(Pref::initializeStore(m_data.path()));
        m_connection = FakeConnection();
        DeviceService::resetForTests();
        PopupService::resetForTests();
        UpdateService::resetForTests();
    }

    // --- catalogue ---

    void catalogueKeepsOpenVpnServersAndSelectsJapan() {
        // With the service's default catalogue, only the two OpenVPN types survive: 26 servers. A
        // JP server is selected, saved and pushed to the connection.
        APIs api;
        api.setConnection(&m_connection);
        QCoro::waitFor(api.loadServers());
        for (const Vpn& vpn : api.servers())
            QVERIFY(vpn.serverType == "Open VPN (UDP)" || vpn.serverType == "Open VPN (TCP)");
        QCOMPARE(api.servers().size(), 26);
        QCOMPARE(Pref::vpn().countryCode.toUpper(), QString("JP"));
        QCOMPARE(m_connection.selected->id, Pref::vpn().id);
        QVERIFY(api.serversLoadedAt().has_value());
        QVERIFY(!api.isLoading());
    }

    void concurrentLoadsShareOneRequest() {
        APIs api;
        // Both loads start before either is awaited, so they share a single HTTP request. They are
        // awaited in reverse order.
        auto first = api.loadServers();
        auto second = api.loadServers();
        QCoro::waitFor(second);
        QCoro::waitFor(first);
        QCOMPARE(count(m_standIn.requests("server/all")), 1);
        const Json request = m_standIn.requests("server/all").at(0);
        // Signed out, the header is "Bearer " alone (the stand-in records it trimmed).
        QCOMPARE(json::qstr(request["headers"].value("authorization", "")).trimmed(), QString("Bearer"));
    }

    void staleCatalogueIsRefreshedAfterAMinute() {
        APIs api;
        // The first call loads because nothing is loaded yet; the second finds the catalogue
        // fresh.
        QCoro::waitFor(api.refreshServersIfStale());
        QCoro::waitFor(api.refreshServersIfStale());
        QCOMPARE(count(m_standIn.requests("server/all")), 1);
        // 59 seconds old is still fresh, but exactly 60 triggers a refresh, so the limit is
        // inclusive.
        api._setServersLoadedAt(QDateTime::currentDateTime().addSecs(-59));
        QCoro::waitFor(api.refreshServersIfStale());
        QCOMPARE(count(m_standIn.requests("server/all")), 1);
        api._setServersLoadedAt(QDateTime::currentDateTime().addSecs(-60));
        QCoro::waitFor(api.refreshServersIfStale());
        QCOMPARE(count(m_standIn.requests("server/all")), 2);
    }

    void failedLoadKeepsServersAndRetries() {
        APIs api;
        QCoro::waitFor(api.loadServers());
        const auto loadedAt = api.serversLoadedAt();
        // The 500 applies to every later request to "server/all", until the next reset.
        QVERIFY(m_standIn.misbehave("server/all", Json{{"status", 500}}));
        // Aging the timestamp by two minutes makes the next call refresh. The failed refresh keeps
        // the 26 servers and does not renew the time, so the following call retries: 1 load plus 2
        // retries gives 3 requests.
        api._setServersLoadedAt(loadedAt->addSecs(-120));
        QCoro::waitFor(api.refreshServersIfStale());
        QCOMPARE(api.servers().size(), 26);
        QCoro::waitFor(api.refreshServersIfStale());
        QCOMPARE(count(m_standIn.requests("server/all")), 3);
    }

    void selectionRules_data() {
        QTest::addColumn<Json>("servers");
        QTest::addColumn<Json>("saved");
        QTest::addColumn<bool>("hideChina");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("selectedId");
        // Used as the saved selection in most rows. Its id, 7, is what those rows expect to remain
        // stored.
        const Json saved = server(7, "DE");
        // With nothing saved, JP wins even though US comes first. Of the two JP entries, id 4 is
        // expected.
        QTest::newRow("nothing saved: JP over US")
            << catalogue(
                   {server(1, "US"), server(2, "US"), server(3, "US"), server(4, "JP"), server(5, "jp")})
            << Json() << true << "disconnected"
            << "4";
        QTest::newRow("saved kept") << catalogue({server(1, "JP"), server(7, "DE")}) << saved << true
                                    << "disconnected"
                                    << "7";
        // Id 7 is gone, so a server from the same country is chosen. The country codes "DE" and
        // "de" match although their letter case differs.
        QTest::newRow("saved gone: same country")
            << catalogue({server(1, "JP"), server(8, "de")}) << saved << true << "disconnected"
            << "8";
        // While connected, the stored selection stays id 7 even though the catalogue no longer has
        // it.
        QTest::newRow("connected: never changes")
            << catalogue({server(1, "JP")}) << saved << true << "connected"
            << "7";
        // With China hidden and only these nodes listed, nothing is chosen and the saved server
        // stays.
        QTest::newRow("only China nodes, hidden: untouched")
            << catalogue({server(1, "CN"), server(2, "HK")}) << saved << true << "disconnected"
            << "7";
        // When China is shown, the US server is still preferred over the CN one.
        QTest::newRow("China shown: other servers first")
            << catalogue({server(1, "CN"), server(2, "US")}) << Json() << false << "disconnected"
            << "2";
        // Both entries are China nodes here, one by its country code and one by its flag. Id 1 is
        // the expected pick.
        QTest::newRow("China shown: China node when nothing else")
            << catalogue({server(1, "CN"), server(2, "SG", "Open VPN (UDP)", true)}) << Json() << false
            << "disconnected"
            << "1";
        // Server types are matched with exact case, so "open vpn (udp)" is dropped, the catalogue
        // is empty and the saved server stays.
        QTest::newRow("types in other letter case are dropped")
            << catalogue({server(1, "JP", "open vpn (udp)")}) << saved << true << "disconnected"
            << "7";
    }

    void selectionRules() {
        QFETCH(Json, servers);
        QFETCH(Json, saved);
        QFETCH(bool, hideChina);
        QFETCH(QString, state);
        QFETCH(QString, selectedId);
        // An empty JSON object gives default settings. Only hideChina is set, and it is stored
        // before the load reads it.
        SettingsModel settings = SettingsModel::fromJson(Json::object());
        settings.hideChina = hideChina;
        Pref::setSettingsModel(settings);
        if (!saved.is_null())
            Pref::setVpn(Vpn::fromJson(saved));
        QVERIFY(m_standIn.setData("servers", servers));
        m_connection.state = state;
        APIs api;
        api.setConnection(&m_connection);
        QCoro::waitFor(api.loadServers());
        QCOMPARE(Pref::vpn().id, selectedId);
    }

    void changedProfileReplacesTheStoredRecord() {
        // The same id comes back with a different profile. The stored record and the connection's
        // selection must both take the new address.
        Pref::setVpn(Vpn::fromJson(server(7, "DE")));
        Json changed = server(7, "DE");
        changed["server_address"] = "client\nremote 198.18.5.70 443\n";
        QVERIFY(m_standIn.setData("servers", catalogue({server(1, "JP"), changed})));
        APIs api;
        api.setConnection(&m_connection);
        QCoro::waitFor(api.loadServers());
        QCOMPARE(Pref::vpn().serverAddress, QString("client\nremote 198.18.5.70 443\n"));
        QCOMPARE(m_connection.selected->serverAddress, Pref::vpn().serverAddress);
    }

    // --- settings and Psiphon configuration ---

    void settingsAreStoredAndEndTheIntro() {
        APIs api;
        // Settings from the service are stored, the customer service link is expected under the
        // service's base URL, and the intro flag is set.
        QCoro::waitFor(api.loadData());
        QCOMPARE(Pref::settingsModel().hideChina, false);
        QCOMPARE(Pref::settingsModel().customerServiceUrl, m_standIn.baseUrl() + "/chat");
        QVERIFY(Pref::isIntro());
    }

    void emptySettingsShowAnErrorAndKeepTheCopy() {
        SettingsModel kept = SettingsModel::fromJson(Json::object());
        kept.name = "kept";
        Pref::setSettingsModel(kept);
        QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
        APIs api;
        // A "{}" body gives one error notice. The "[1]" body below adds no notice. In both cases
        // the earlier stored settings are kept.
        QVERIFY(m_standIn.misbehave("setting-data", Json{{"body", "{}"}}));
        QCoro::waitFor(api.loadData());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QString("Error"));
        QCOMPARE(notices.at(0).at(1).toString(), QString("No data found in response."));
        QVERIFY(m_standIn.misbehave("setting-data", Json{{"body", "[1]"}}));
        QCoro::waitFor(api.loadData());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(Pref::settingsModel().name, QString("kept"));
    }

    void psiphonConfigIsStoredAsSent() {
        APIs api;
        QSignalSpy changed(&api, &APIs::changed);
        // The configuration is stored as the raw text received. A parsed copy must be usable,
        // "changed" fires once, and the request carries no authorization header.
        QCoro::waitFor(api.loadPsiphonConfig());
        QVERIFY(Pref::psiphonConfigJson().contains("embedded_server_entries"));
        QVERIFY(PsiphonConfig::fromJson(json::parse(Pref::psiphonConfigJson())).usable());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_standIn.requests("psiphon-config").at(0)["headers"].contains("authorization"), false);
    }

    // --- accounts and reports ---

    void signUpSignInAndReportUsage() {
        signUp("ann@corvavpn.example");
        QVERIFY(Pref::isLoggedIn());
        AuthService().logout();
        QVERIFY(!Pref::isLoggedIn());

        AuthService auth;
        const auto user = QCoro::waitFor(auth.login("ann@corvavpn.example", "secret-pass"));
        QVERIFY(user);
        QVERIFY(!Pref::token().isEmpty());
        // The order of the keys in the login body is checked: the two device fields follow the
        // credentials.
        const Json login = m_standIn.requests("login").at(0)["json"];
        std::vector<std::string> keys;
        for (const auto& [key, value] : login.items())
            keys.push_back(key);
        QCOMPARE(keys, (std::vector<std::string>{"email", "password", "device_id", "device_name"}));

        // Usage is sent as form pairs in a fixed order, with the numbers written as strings. For
        // example, 4096 is sent as "4096".
        Pref::setTotalConnectionTime(61);
        Pref::setTotalDataUsage(4096);
        APIs reporter;
        QCoro::waitFor(reporter.storeDataUage());
        QCoro::waitFor(reporter.updateUserStatus(true));
        const Json form = m_standIn.requests("save-data").at(0)["form"];
        QCOMPARE(form.dump(),
                 (Json::array({Json::array({"user_id", user->id.toStdString()}),
                               Json::array({"data_use", "4096"}), Json::array({"time_duration", "61"})}))
                     .dump());
        // The second form pair of the active-status report carries "1" for true.
        QCOMPARE(m_standIn.requests("user-active").at(0)["form"][1][1].get<std::string>(), std::string("1"));

        // The service's totals come back through the account refresh.
        Pref::setTotalConnectionTime(0);
        // The local time was zeroed just before, so 61 can only have come from the refreshed
        // account.
        QCoro::waitFor(reporter.refreshAccount());
        QCOMPARE(Pref::totalConnectionTime(), 61);
        QCOMPARE(Pref::totalDataUsage(), 4096);
    }

    void refusedSignInShowsTheServiceText() {
        QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
        AuthService auth;
        // An unknown account gives exactly one notice, titled "Sign in failed". A closed
        // connection then gives a second notice with the network error text.
        QVERIFY(!QCoro::waitFor(auth.login("nobody@corvavpn.example", "wrong")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QString("Sign in failed"));
        QVERIFY(!Pref::isLoggedIn());
        QVERIFY(m_standIn.misbehave("login", Json{{"close", true}}));
        QVERIFY(!QCoro::waitFor(auth.login("nobody@corvavpn.example", "wrong")));
        QCOMPARE(notices.at(1).at(1).toString(), QString("Network error, please try again later"));
    }

    void passwordResetWithTheMailedCode() {
        signUp("reset@corvavpn.example");
        AuthService auth;
        QVERIFY(QCoro::waitFor(auth.forgotSendOTP("reset@corvavpn.example")));
        const QString code = m_standIn.otp("reset@corvavpn.example");
        QVERIFY(!code.isEmpty());
        // A wrong code gives a result that is present but empty. The right code gives a non-empty
        // one, and the new password then signs in.
        const auto wrong = QCoro::waitFor(
            auth.forgotAccount("reset@corvavpn.example", "000000x", "new-pass-1", "new-pass-1"));
        QVERIFY(wrong && wrong->empty());
        const auto done =
            QCoro::waitFor(auth.forgotAccount("reset@corvavpn.example", code, "new-pass-1", "new-pass-1"));
        QVERIFY(done && !done->empty());
        QVERIFY(QCoro::waitFor(auth.login("reset@corvavpn.example", "new-pass-1")));
    }

    void reportsNeedASignedInUser() {
        // Signed out, none of the reports reach the service. The refresh is called, but its
        // request is not checked.
        APIs api;
        QCoro::waitFor(api.storeDataUage());
        QCoro::waitFor(api.updateUserStatus(false));
        QCoro::waitFor(api.refreshAccount());
        QCOMPARE(count(m_standIn.requests("save-data")), 0);
        QCOMPARE(count(m_standIn.requests("user-active")), 0);
    }

    void deviceReportOncePerRun() {
        // The service fails only the first report. The second call sends nothing, so one attempt
        // per run counts even when it failed.
        QVERIFY(m_standIn.misbehave("device/report", Json{{"status", 500}, {"times", 1}}));
        QCoro::waitFor(DeviceService::report());
        QCoro::waitFor(DeviceService::report());
        const Json reports = m_standIn.requests("device/report");
        QCOMPARE(count(reports), 1);
        std::vector<std::string> fields;
        for (const Json& field : reports.at(0)["form"])
            fields.push_back(field[0].get<std::string>());
        // The device fields are sent in this order, and the platform field is expected to read
        // "linux".
        QCOMPARE(fields, (std::vector<std::string>{"device_id", "device_name", "os_version", "platform",
                                                   "language"}));
        QCOMPARE(reports.at(0)["form"][3][1].get<std::string>(), std::string("linux"));
    }

    // --- notices ---

    void noticesFollowTheirFrequency() {
        QList<PopupNotice> shown;
        // Collects each notice instead of showing it. The service awaits this task for every
        // notice it shows.
        auto present = [&shown](const PopupNotice& notice) -> QCoro::Task<> {
            shown << notice;
            co_return;
        };
        // The default list gives three notices. The first embeds the six-character code and loses
        // "#ffffff". Record key "2_1" now holds today's ISO date.
        QCoro::waitFor(PopupService::showIfNeeded(present));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(DeviceService::tjmCode().size(), 6);
        QVERIFY(shown.at(0).displayContent().contains(DeviceService::tjmCode()));
        QVERIFY(!shown.at(0).displayContent().contains("#ffffff"));
        QCOMPARE(Pref::popupShown().value("2_1"), QDate::currentDate().toString(Qt::ISODate));

        // The same run shows nothing more; the next run shows only "always" and a new version.
        QCoro::waitFor(PopupService::showIfNeeded(present));
        QCOMPARE(shown.size(), 3);
        // Keys are "id_version", and a missing version becomes 0. "1_1" was shown once before and
        // "2_1" (daily) was shown today, so only "1_2" (new version), "3_2" (always) and "9_0"
        // (never shown) appear.
        Json popups = json::parse(QByteArray(R"([{"id": 1, "version": 1, "frequency": "once"},
            {"id": 1, "version": 2, "frequency": "once"}, {"id": 2, "version": 1, "frequency": "daily"},
            {"id": 3, "version": 2, "frequency": "always"}, {"id": 9, "frequency": "weekly"}])"));
        QVERIFY(m_standIn.setData("popups", popups));
        PopupService::resetForTests();
        shown.clear();
        QCoro::waitFor(PopupService::showIfNeeded(present));
        QStringList keys;
        for (const PopupNotice& notice : shown)
            keys << notice.key();
        QCOMPARE(keys, QStringList({"1_2", "3_2", "9_0"}));

        // A daily notice recorded yesterday is due again; an unreadable record counts as empty.
        auto record = Pref::popupShown();
        // Backdating "2_1" by one day makes it due again. With "3_2" it makes the two shown; "1_2"
        // and "9_0" were recorded today.
        record.insert("2_1", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        Pref::setPopupShown(record);
        PopupService::resetForTests();
        shown.clear();
        QCoro::waitFor(PopupService::showIfNeeded(present));
        QCOMPARE(shown.size(), 2);
        // An unreadable record counts as empty, so all five notices show.
        Pref::box()->putText("popupShown", "[broken");
        PopupService::resetForTests();
        shown.clear();
        QCoro::waitFor(PopupService::showIfNeeded(present));
        QCOMPARE(shown.size(), 5);
    }

    void unreadableNoticeListShowsNothing() {
        // A string id makes the whole list unreadable. Nothing is shown and the record stays
        // empty.
        QVERIFY(m_standIn.setData("popups", Json::parse(R"([{"id": "1"}])")));
        int shown = 0;
        QCoro::waitFor(PopupService::showIfNeeded([&shown](const PopupNotice&) -> QCoro::Task<> {
            ++shown;
            co_return;
        }));
        QCOMPARE(shown, 0);
        QVERIFY(Pref::popupShown().isEmpty());
    }

    // --- file cache ---

    void videoCacheSharesDownloadsAndPrunes() {
        FileCache cache("test_cache");
        const QString video = m_standIn.baseUrl() + "/media/sample.mp4";
        // Both gets start before either finishes, so they share one download and return the same
        // path.
        auto first = cache.get(video);
        auto second = cache.get(video);
        const auto a = QCoro::waitFor(first);
        const auto b = QCoro::waitFor(second);
        QVERIFY(a && a == b);
        QCOMPARE(count(m_standIn.requests("/media/sample.mp4")), 1);

        // A failed download returns nothing and leaves only the video's file in the cache
        // directory.
        QVERIFY(!QCoro::waitFor(cache.get(m_standIn.baseUrl() + "/media/missing.mp4")));
        const QString dir = cache._cacheDir();
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);

        // A 0-byte file is missing; ".part" files of wanted URLs survive a prune.
        const QString other = m_standIn.baseUrl() + "/media/logo.png";
        // A zero-byte file is not reported as cached.
        QFile(dir + "/" + FileCache::_fileName(other)).open(QIODevice::WriteOnly);
        QVERIFY(!cache.cachedFile(other));
        QFile(dir + "/" + FileCache::_fileName(other) + ".part").open(QIODevice::WriteOnly);
        QFile(dir + "/stray.part").open(QIODevice::WriteOnly);
        // The prune keeps the wanted URL's file and its ".part" file, and removes the stray file
        // and the video, which is not listed. An empty list removes everything.
        cache.prune({other});
        QCOMPARE(QDir(dir).entryList(QDir::Files),
                 QStringList({FileCache::_fileName(other), FileCache::_fileName(other) + ".part"}));
        cache.prune({});
        QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
    }

    // --- update offers ---

    void updateOfferSkippedForTheDayUnlessForced() {
        QVERIFY(
            m_standIn.setData("app-version", Json{{"linux", {{"version", "9.0.0"}, {"download_url", "u"}}}}));
        int prompts = 0;
        // Returning true makes the check record a skip as "version|date". A second check on the
        // same day does not prompt again.
        auto later = [&prompts](const AppUpdate&, const QString&) -> QCoro::Task<std::optional<bool>> {
            ++prompts;
            co_return true;
        };
        QCoro::waitFor(UpdateService::checkAndPrompt(later));
        QCOMPARE(prompts, 1);
        QCOMPARE(*Pref::skippedUpdate(), "9.0.0|" + QDate::currentDate().toString(Qt::ISODate));
        UpdateService::resetForTests();
        QCoro::waitFor(UpdateService::checkAndPrompt(later));
        QCOMPARE(prompts, 1);
        // With force_update set, the skip recorded today is ignored and the user is prompted
        // again.
        QVERIFY(m_standIn.setData(
            "app-version",
            Json{{"linux", {{"version", "9.0.0"}, {"download_url", "u"}, {"force_update", 1}}}}));
        UpdateService::resetForTests();
        QCoro::waitFor(UpdateService::checkAndPrompt(later));
        QCOMPARE(prompts, 2);
        QCOMPARE(m_standIn.requests("app-version").at(0)["query"].dump().find("linux") != std::string::npos,
                 true);
    }

    // --- recommended apps ---

    void appsFromServiceCacheOrBuiltIn() {
        RecommendedApps apps;
        // The list from the service is stored. When the service fails, the stored copy is used.
        // Without it, the built-in list of 12 is used.
        QCoro::waitFor(apps._load());
        QVERIFY(apps.apps() && !apps.apps()->isEmpty());
        QVERIFY(Pref::recommendAppsJson().has_value());

        QVERIFY(m_standIn.misbehave("recommend-apps", Json{{"status", 503}}));
        RecommendedApps cachedFirst;
        QCoro::waitFor(cachedFirst._load());
        QCOMPARE(cachedFirst.apps()->size(), apps.apps()->size());

        Pref::box()->remove("recommendAppsJson");
        RecommendedApps builtIn;
        QCoro::waitFor(builtIn._load());
        QCOMPARE(builtIn.apps()->size(), 12);

        // The reset clears the 503, so the empty array really comes from the service. It is
        // accepted and stored as "[]".
        QVERIFY(m_standIn.reset());
        QVERIFY(m_standIn.setData("recommend-apps", Json::array()));
        RecommendedApps empty;
        QCoro::waitFor(empty._load());
        QVERIFY(empty.apps()->isEmpty());
        QCOMPARE(*Pref::recommendAppsJson(), QString("[]"));
    }

    // --- a misbehaving service ---

    void misbehavingServiceNeverBreaksTheClient_data() {
        QTest::addColumn<Json>("how");
        // Each row makes "server/all" misbehave in one way: bad field types, wrong shape,
        // oversized or undecompressible body, an endless or reset reply, or a reply slower than
        // the client's limit.
        QTest::newRow("wrong types") << Json{
            {"body", R"J([{"server_type": "Open VPN (UDP)", "country_code": 5}])J"}};
        QTest::newRow("object instead of list") << Json{{"body", R"({"servers": []})"}};
        QTest::newRow("50 MB body") << Json{{"size_bytes", 50 * 1024 * 1024}};
        QTest::newRow("body that cannot be decompressed") << Json{{"body", std::string(17'000'000, 'a')}};
        QTest::newRow("reply that never ends") << Json{{"endless", true}};
        QTest::newRow("connection reset") << Json{{"close", true}};
        QTest::newRow("slower than the limit") << Json{{"delay_ms", 16000}};
    }

    void misbehavingServiceNeverBreaksTheClient() {
        QFETCH(Json, how);
        APIs api;
        api.setConnection(&m_connection);
        // A good load comes first. The bad one must then leave the 26 servers, the stored
        // selection and the loading flag unchanged.
        QCoro::waitFor(api.loadServers());
        const Vpn selected = Pref::vpn();
        QVERIFY(m_standIn.misbehave("server/all", how));
        QCoro::waitFor(api.loadServers());
        QCOMPARE(api.servers().size(), 26);
        QCOMPARE(Pref::vpn(), selected);
        QVERIFY(!api.isLoading());
    }
};

QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_service_client.moc"
