/*
 * Tests how the app's records are read from JSON and written back: server entries, settings,
 * users, Psiphon configuration, popup notices, update offers, recommended apps and IP details,
 * plus a few display helpers. Each slot builds a record from a literal document with the record's
 * fromJson factory. It then checks the defaults picked for missing, null or wrongly typed fields,
 * and which shapes raise JsonReadError. For records with toJson, it also checks that writing gives
 * a fixed key order and reads back equal. Data-driven slots pair a *_data table with a slot that
 * fetches one row per run, and the display-code slot resets the static DeviceService code it
 * changes.
 */
#include "helpers/config.h"
#include "models/app_update.h"
#include "models/ip_details.h"
#include "models/popup_notice.h"
#include "models/psiphon_config.h"
#include "models/recommend_app.h"
#include "models/settings_model.h"
#include "models/user_model.h"
#include "models/vpn.h"
#include "services/device_service.h"
#include "services/update_service.h"

#include <QTest>

namespace {
// Shortens the literal records below; malformed text fails inside Json::parse before any record
// reader runs.
Json j(const char* text) {
    return Json::parse(text);
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    // --- server record ---
    void vpnDefaultsAndIdAsText() {
        const Vpn empty = Vpn::fromJson(j("{}"));
        QCOMPARE(empty.id, QString("null"));
        QCOMPARE(empty.serverIp, QString("null"));
        QCOMPARE(empty.countryCode, QString());
        QCOMPARE(empty.ping, -1);
        QVERIFY(!empty.secretKey.has_value());
        // A numeric id is kept as its text, so 42 becomes "42"; a null server_ip does not stop the
        // id from being read.
        QCOMPARE(Vpn::fromJson(j(R"({"id": 42, "server_ip": null})")).id, QString("42"));
        QCOMPARE(Vpn::fromJson(j(R"({"id": "a7"})")).id, QString("a7"));
    }

    void vpnFlags_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("false") << "false" << false;
        // Unlike the settings flags below, a server flag given as the text "1" counts as unset,
        // and so does null.
        QTest::newRow("text 1") << "\"1\"" << false;
        QTest::newRow("null") << "null" << false;
    }

    void vpnFlags() {
        QFETCH(QString, value);
        QFETCH(bool, set);
        // QString::arg fills every %1, so both flags get the same value from the row.
        const Json record = json::parse(QString(R"({"status": %1, "is_china": %1})").arg(value));
        QCOMPARE(Vpn::fromJson(record).status, set);
        QCOMPARE(Vpn::fromJson(record).isChina, set);
    }

    void vpnRoundTripKeepsKeyOrder() {
        const Json reply =
            j(R"J({"is_china": 1, "id": 9, "server_ip": "198.18.0.2", "server_type": "Open VPN (UDP)",
            "country_names": "Japan Tokyo", "country_code": "jp", "status": true, "city": "Tokyo",
            "server_address": "client\ndev tun\n", "username": "u", "password": "p", "remote_id": "r",
            "local_id": "l", "secret_key": "s", "ping": 12})J");
        const Vpn vpn = Vpn::fromJson(reply);
        const Json written = vpn.toJson();
        std::vector<std::string> keys;
        for (const auto& [key, value] : written.items())
            keys.push_back(key);
        // The expected order differs from the input order (is_china moves last), so toJson writes
        // a fixed order whatever order the reply used.
        QCOMPARE(keys,
                 (std::vector<std::string>{"id", "server_ip", "server_type", "country_names", "country_code",
                                           "status", "city", "server_address", "username", "password",
                                           "remote_id", "local_id", "secret_key", "ping", "is_china"}));
        QVERIFY(written["status"] == Json(true));
        // Written back, status is a JSON boolean and id is text, even though the reply gave 1 and
        // 9.
        QVERIFY(written["id"] == Json("9"));
        QCOMPARE(Vpn::fromJson(written), vpn);
        // A default-built server must also survive the write and read cycle unchanged.
        QCOMPARE(Vpn::fromJson(Vpn().toJson()), Vpn());
    }

    void vpnWrongTypesFail_data() {
        QTest::addColumn<QString>("record");
        // Text fields reject numbers, although id accepts one; ping takes only whole numbers, so
        // "12" and 1.5 both throw.
        QTest::newRow("text field a number") << R"({"country_code": 81})";
        QTest::newRow("ping a text") << R"({"ping": "12"})";
        QTest::newRow("ping a real") << R"({"ping": 1.5})";
        QTest::newRow("not an object") << R"([1])";
    }

    void vpnWrongTypesFail() {
        QFETCH(QString, record);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Vpn::fromJson(json::parse(record)));
    }

    // --- settings ---
    void settingsDefaults() {
        const SettingsModel s = SettingsModel::fromJson(j("{}"));
        QVERIFY(s.hideRecent);
        QVERIFY(s.hideChina);
        // Missing link fields fall back to the Config values, and both hide flags default to true.
        QCOMPARE(s.customerServiceUrl, Config::defaultCustomerServiceUrl());
        QCOMPARE(s.privacyPolicy, Config::privacyPolicy());
        QCOMPARE(s.termsCondition, Config::termsCondition());
        // A present but empty value is kept as empty rather than replaced by the Config default.
        QCOMPARE(SettingsModel::fromJson(j(R"({"terms_condition": ""})")).termsCondition, QString());
    }

    void settingsFlags_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("text 0") << "\"0\"" << false;
        QTest::newRow("text yes") << "\"yes\"" << false;
        QTest::newRow("number 2") << "2" << false;
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << "\"1\"" << true;
        QTest::newRow("true") << "true" << true;
        // Only 1, "1", true and null set the flag; null matches the true default for a missing
        // key, while 2, "0" and "yes" clear it.
        QTest::newRow("null") << "null" << true;
    }

    void settingsFlags() {
        QFETCH(QString, value);
        QFETCH(bool, set);
        QCOMPARE(SettingsModel::fromJson(json::parse(QString(R"({"hide_china": %1})").arg(value))).hideChina,
                 set);
    }

    void settingsChatPage_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("url");
        // An explicit null clears the chat page URL, unlike a missing key, which keeps the Config
        // default; blank text also clears it after trimming.
        QTest::newRow("null") << R"({"customer_service_url": null})"
                              << "";
        QTest::newRow("blank") << R"({"customer_service_url": "  "})"
                               << "";
        QTest::newRow("trimmed") << R"({"customer_service_url": " https://x.test/c "})"
                                 << "https://x.test/c";
        QTest::newRow("missing") << "{}" << Config::defaultCustomerServiceUrl();
    }

    void settingsChatPage() {
        QFETCH(QString, record);
        QFETCH(QString, url);
        QCOMPARE(SettingsModel::fromJson(json::parse(record)).customerServiceUrl, url);
    }

    void settingsRoundTrip() {
        const SettingsModel s = SettingsModel::fromJson(
            j(R"({"name": "Corva", "linkedin": "li", "hide_recent": 0, "notification_time": 30})"));
        const Json written = s.toJson();
        // toJson puts "name" first, and the numeric hide_recent 0 comes back as a JSON false.
        QCOMPARE(written.begin().key(), std::string("name"));
        QVERIFY(written["hide_recent"] == Json(false));
        QCOMPARE(SettingsModel::fromJson(written), s);
        // Text fields in settings reject numbers, as in server records.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, SettingsModel::fromJson(j(R"({"name": 3})")));
    }

    // --- user record ---
    void userDefaultsAndIntegerRule() {
        const UserModel empty = UserModel::fromJson(j("{}"));
        // A missing id reads as the text "null", and missing text fields stay absent rather than
        // empty.
        QCOMPARE(empty.id, QString("null"));
        QVERIFY(!empty.name && !empty.email);
        QCOMPARE(empty.dataUse, 0);
        QCOMPARE(empty.timeDuration, 0);
        QCOMPARE(empty.bandwidth, 10);
        QCOMPARE(empty.status, 1);
        QCOMPARE(empty.refferCode, 0);
        const UserModel u = UserModel::fromJson(j(
            R"({"data_use": "", "time_duration": "05", "bandwidth": "abc", "status": 5.0, "reffer_code": "7"})"));
        QCOMPARE(u.dataUse, 0);
        QCOMPARE(u.timeDuration, 5);
        QCOMPARE(u.bandwidth, 10);
        QCOMPARE(u.status, 1);
        QCOMPARE(u.refferCode, 7);
        // Unlike the integer fields, a text field given a number throws.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, UserModel::fromJson(j(R"({"name": 4})")));
    }

    void userToJson() {
        const Json written = UserModel::fromJson(j(R"({"id": 7, "name": "Ann"})")).toJson();
        // The compact dump pins the whole output: key order, the id written as text, and absent
        // text fields written as null.
        QCOMPARE(written.dump(),
                 std::string(R"({"id":"7","name":"Ann","email":null,"phone":null,"image":null,)"
                             R"("data_use":0,"time_duration":0,"bandwidth":10,"reffer_code":0,)"
                             R"("status":1,"user_created":null})"));
        // Built with an id only: null integers, which read back as the defaults.
        const Json bare = UserModel("0").toJson();
        QVERIFY(bare["bandwidth"] == Json(nullptr));
        QCOMPARE(UserModel::fromJson(bare).bandwidth, 10);
    }

    // --- Psiphon configuration ---
    void psiphonUsable_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("usable");
        QTest::newRow("enabled with entries")
            << R"({"enabled": true, "embedded_server_entries": "abc"})" << true;
        // Only a JSON boolean true enables the configuration; 1 and "true" do not.
        QTest::newRow("enabled as 1") << R"({"enabled": 1, "embedded_server_entries": "abc"})" << false;
        QTest::newRow("enabled as text")
            << R"({"enabled": "true", "embedded_server_entries": "abc"})" << false;
        QTest::newRow("blank entries")
            << R"({"enabled": true, "embedded_server_entries": " \n\t "})" << false;
        QTest::newRow("empty") << "{}" << false;
    }

    void psiphonUsable() {
        QFETCH(QString, config);
        QFETCH(bool, usable);
        QCOMPARE(PsiphonConfig::fromJson(json::parse(config)).usable(), usable);
    }

    void psiphonReading() {
        const PsiphonConfig c = PsiphonConfig::fromJson(j(
            R"({"client_config": [1], "servers": [{"country": "US"}, {"country": 5, "country_name": "X", "flag": 1}]})"));
        // A client_config that is not an object is dropped and leaves the configuration empty.
        QVERIFY(c.clientConfig.empty());
        QCOMPARE(c.servers.size(), 2);
        // A server with no country_name takes its country as the name; numeric country and flag
        // values become text.
        QCOMPARE(c.servers[0].countryName, QString("US"));
        QCOMPARE(c.servers[1].country, QString("5"));
        QCOMPARE(c.servers[1].flag, std::optional<QString>("1"));
        // A servers value that is not a list is ignored, but a list element that is not an object
        // throws.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PsiphonConfig::fromJson(j(R"({"servers": [3]})")));
        QVERIFY(PsiphonConfig::fromJson(j(R"({"servers": "x"})")).servers.isEmpty());
    }

    void psiphonClientConfig_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("expected");
        // The expected text is compact, so the comparison also checks serialization:
        // EmitBytesTransferred is forced to true over the input false, and
        // DisableRemoteServerListFetcher is added after the given keys.
        const QString base = R"({"SponsorId":"s","EmitBytesTransferred":true,"PropagationChannelId":"p",)"
                             R"("DisableRemoteServerListFetcher":true)";
        QTest::newRow("automatic") << "" << base + "}";
        // A listed region with a non-empty entry pins that server through TargetServerEntry; a
        // listed region with an empty entry, or an unlisted one, is passed on as EgressRegion.
        QTest::newRow("entry pins the server") << "JP" << base + R"(,"TargetServerEntry":"jp-entry"})";
        QTest::newRow("empty entry: egress region") << "US" << base + R"(,"EgressRegion":"US"})";
        QTest::newRow("unlisted region") << "DE" << base + R"(,"EgressRegion":"DE"})";
        // Region matching is case-sensitive, so "jp" does not find the "JP" server.
        QTest::newRow("other letter case is unlisted") << "jp" << base + R"(,"EgressRegion":"jp"})";
    }

    void psiphonClientConfig() {
        QFETCH(QString, region);
        QFETCH(QString, expected);
        const PsiphonConfig c = PsiphonConfig::fromJson(j(R"({"enabled": true,
            "client_config": {"SponsorId": "s", "EmitBytesTransferred": false, "PropagationChannelId": "p"},
            "servers": [{"country": "JP", "entry": "jp-entry"}, {"country": "US", "entry": ""}]})"));
        // The same configuration serves every row; only the region passed in changes.
        QCOMPARE(c.buildClientConfigJson(region), expected);
    }

    // --- notices ---
    void noticeReading() {
        const PopupNotice n =
            PopupNotice::fromJson(j(R"({"id": 12, "version": 3, "video": "", "layout": "wrap"})"));
        // key() joins id and version with an underscore: 12 and 3 give "12_3".
        QCOMPARE(n.key(), QString("12_3"));
        // A missing frequency defaults to "once", and an empty video reads as absent.
        QCOMPARE(n.frequency, QString("once"));
        QVERIFY(!n.video);
        // The layout text "wrap" is expected not to turn on wrapAround, while "side" turns on
        // sideBySide.
        QVERIFY(!n.wrapAround());
        const PopupNotice v = PopupNotice::fromJson(j(R"({"video": "media/v.mp4", "layout": "side"})"));
        QVERIFY(v.sideBySide());
        // Notice ids must be numbers here, unlike server ids, and text fields reject numbers.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PopupNotice::fromJson(j(R"({"id": "12"})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PopupNotice::fromJson(j(R"({"title": 1})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PopupNotice::fromJson(j(R"({"video": 5})")));
    }

    void whiteBackgroundRemoved_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("capitals in style") << R"(<p style="BACKGROUND-COLOR: #FFFFFF; color: red">x</p>)"
                                           << R"(<p style=" color: red">x</p>)";
        QTest::newRow("short white") << "<p style='background:#fff'>x</p>"
                                     << "<p style=''>x</p>";
        // rgba with alpha 1.00 counts as white; near-white colours and a translucent white stay.
        QTest::newRow("rgba alpha 1.00") << "a{background: rgba(255, 255, 255, 1.00);}"
                                         << "a{}";
        QTest::newRow("rgb") << "background-color:rgb(255,255,255) ;b"
                             << "b";
        QTest::newRow("word white") << "background: white;x"
                                    << "x";
        QTest::newRow("cream stays") << "background:#fff8e1;"
                                     << "background:#fff8e1;";
        QTest::newRow("ivory stays") << "background:#fffff0"
                                     << "background:#fffff0";
        QTest::newRow("translucent stays") << "background: rgba(255,255,255,0.5)"
                                           << "background: rgba(255,255,255,0.5)";
    }

    void whiteBackgroundRemoved() {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        PopupNotice n;
        n.content = html;
        QCOMPARE(n.displayContent(), shown);
    }

    void displayCodeFilling() {
        PopupNotice n;
        n.title = "Code {{tjm_code}} / {tjm_code} / [tjm_code] / tjm_code";
        // The code is static state shared across tests; an empty code leaves every placeholder in
        // place.
        DeviceService::setTjmCode({});
        QCOMPARE(n.displayTitle(), n.title);
        DeviceService::setTjmCode("AB23CD");
        // All four placeholder forms (double braces, single braces, brackets and the bare word)
        // are replaced.
        QCOMPARE(n.displayTitle(), QString("Code AB23CD / AB23CD / AB23CD / AB23CD"));
        // Reset so later tests start with no code.
        DeviceService::setTjmCode({});
    }

    void displayCode() {
        const QString code = DeviceService::_codeFrom("device-1");
        // The code from a device id always has six characters from codeAlphabet and is the same on
        // every call.
        QCOMPARE(code.size(), 6);
        QCOMPARE(DeviceService::_codeFrom("device-1"), code);
        for (QChar c : code)
            QVERIFY(QString(DeviceService::codeAlphabet).contains(c));
        // md5("") starts d4 1d 8c d9 8f 00: 212 % 31 = 26 -> 'V', 29 -> 'Y', 16 -> 'J', ...
        QCOMPARE(DeviceService::_codeFrom(""), QString("VYJ2N2"));
    }

    // --- update offers ---
    void isNewer_data() {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << "1.4.2"
                               << "1.4.1"
                               << "1" << true;
        // Missing components count as 0, so "1.4" equals "1.4.0" and is not newer.
        QTest::newRow("missing component equal") << "1.4"
                                                 << "1.4.0"
                                                 << "1" << false;
        // With equal dotted versions, the number after "+" is compared with the local build: 37
        // against 36 is newer, 37 against 37 is not.
        QTest::newRow("build higher") << "1.4.1+37"
                                      << "1.4.1"
                                      << "36" << true;
        QTest::newRow("build equal") << "1.4.1+37"
                                     << "1.4.1"
                                     << "37" << false;
        // Only four components are compared, so the fifth difference is ignored.
        QTest::newRow("fifth component ignored") << "1.2.3.4.9"
                                                 << "1.2.3.4"
                                                 << "1" << false;
        // A component with trailing letters reads as its leading number, so "0-beta" is 0; the
        // major 2 over 1 decides it.
        QTest::newRow("beta piece reads 0") << "2.0-beta"
                                            << "1.9"
                                            << "1" << true;
        QTest::newRow("older") << "1.3.9"
                               << "1.4"
                               << "1" << false;
        // An unreadable build suffix does not make the offer newer.
        QTest::newRow("unreadable build") << "1.4+x"
                                          << "1.4"
                                          << "0" << false;
    }

    void isNewer() {
        QFETCH(QString, remote);
        QFETCH(QString, local);
        QFETCH(QString, build);
        QFETCH(bool, newer);
        QCOMPARE(UpdateService::isNewer(remote, local, build), newer);
    }

    void updateOffer() {
        // An offer needs both a version and a download_url; a null version yields no offer.
        QVERIFY(!AppUpdate::fromJson(j(R"({"version": "1.2"})")));
        QVERIFY(!AppUpdate::fromJson(j(R"({"version": null, "download_url": "u"})")));
        const auto offer =
            AppUpdate::fromJson(j(R"({"version": 2, "download_url": "u", "force_update": "true"})"));
        QVERIFY(offer);
        // A numeric version is kept as text; force_update is set by 1 but not by the text "true".
        QCOMPARE(offer->version, QString("2"));
        QVERIFY(!offer->force);
        QVERIFY(AppUpdate::fromJson(j(R"({"version": "2", "download_url": "u", "force_update": 1})"))->force);
    }

    // --- recommended apps ---
    void recommendedApps() {
        const RecommendApp app = RecommendApp::fromJson(j(
            R"({"name": "A", "logo": "", "screenshots": ["s1", "", 3], "android_url": "play", "website_url": null})"));
        // An empty logo reads as absent; empty screenshots are dropped and numbers become text.
        QVERIFY(!app.logo);
        QCOMPARE(app.screenshots, QStringList({"s1", "3"}));
        // link() prefers the Android URL and is empty when no URL is given.
        QCOMPARE(app.link(), QString("play"));
        QCOMPARE(RecommendApp::fromJson(j(R"({"name": "B"})")).link(), QString());
        const QList<RecommendApp> builtIn = RecommendApp::builtIn();
        QCOMPARE(builtIn.size(), 12);
        QCOMPARE(builtIn.first().name, QString("Google"));
        // The first built-in app links to its homepage.
        QCOMPARE(builtIn.first().link(), builtIn.first().homepage);
        QCOMPARE(builtIn.at(6).colors.size(), 3);
    }

    // --- IP details ---
    void ipDetails() {
        const IPDetails d = IPDetails::fromJson(j(R"({"query": "198.18.0.9", "zip": "", "isp": null})"));
        QCOMPARE(d.query, QString("198.18.0.9"));
        QCOMPARE(d.zip, QString());
        // A null isp reads as "Unknown", while an empty zip stays empty and a missing country is
        // empty.
        QCOMPARE(d.isp, QString("Unknown"));
        QCOMPARE(d.country, QString());
        // Text fields reject numbers, so a numeric zip throws.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, IPDetails::fromJson(j(R"({"zip": 12345})")));
    }
};

// Runs the slots without a GUI; the moc include supplies the Q_OBJECT code for this source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
