// The stand-in of the web service, driven through the client's own HTTP client and records.

#include "helpers/config.h"
#include "helpers/country.h"
#include "models/app_update.h"
#include "models/ip_details.h"
#include "models/popup_notice.h"
#include "models/psiphon_config.h"
#include "models/recommend_app.h"
#include "models/settings_model.h"
#include "models/user_model.h"
#include "models/vpn.h"
#include "services/http_client.h"
#include "services/update_service.h"
#include "standin_fixture.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTest>

using namespace std::chrono_literals;

namespace {

HttpResponse send(HttpRequest request) {
    if (!request.timeLimit)
        request.timeLimit = 10s;
    return QCoro::waitFor(HttpClient::send(std::move(request)));
}

// Builds the base request that the other helpers extend: an API URL from HttpClient::apiUrl, the
// JSON and Bearer header flags, and an optional token. The method is left at HttpRequest's
// default. Callers that need another method set it afterwards.
HttpRequest get(const QString& path, const QString& token = {}) {
    HttpRequest request;
    request.url = HttpClient::apiUrl(path);
    request.headers = JsonHeader | BearerHeader;
    request.token = token;
    return request;
}

HttpRequest postJson(const QString& path, const Json& body, const QString& token = {}) {
    HttpRequest request = get(path, token);
    request.method = "POST";
    request.body = HttpRequest::Body::Json;
    request.json = QByteArray::fromStdString(body.dump());
    return request;
}

HttpRequest postForm(const QString& path, HttpRequest::Body encoding, const FormFields& fields,
                     const QString& token = {}) {
    HttpRequest request = get(path, token);
    request.method = "POST";
    request.body = encoding;
    request.fields = fields;
    return request;
}

// Parses the raw body as JSON; callers pass only bodies they expect to be JSON.
Json bodyOf(const HttpResponse& response) {
    return json::parse(response.body);
}

QString textOf(const Json& value) {
    return json::anyToText(value);
}

// A complete, valid sign-in body with exactly the four keys, in this order. Several
// malformed-request rows are built by editing its dumped text.
Json signInBody(const QString& email, const QString& password) {
    return Json{{"email", email.toStdString()},
                {"password", password.toStdString()},
                {"device_id", "test-device"},
                {"device_name", "Test Mac"}};
}

} // namespace

class TestStandin : public QObject {
    Q_OBJECT

    StandIn m_standIn;

private slots:
    void initTestCase() {
        // If the server cannot start, the error string is shown and every later test is skipped.
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
    }

    // QVERIFY inside init() fails the test that is about to run if the reset is refused.
    void init() { QVERIFY(m_standIn.reset()); }

    // What the stand-in publishes by default reads with the client's own records, and its links
    // lead back to it.
    void publishedDataReadsAsTheClientReadsIt() {
        const HttpResponse catalogue = send(get(QStringLiteral("server/all")));
        QCOMPARE(catalogue.status, 200);
        int openVpn = 0;
        int chinaByFlag = 0;
        int chinaByCode = 0;
        QSet<QString> transports;
        for (const Json& element : bodyOf(catalogue)) {
            const Vpn vpn = Vpn::fromJson(element);
            QVERIFY2(QHostAddress(vpn.serverIp).isInSubnet(QHostAddress(QStringLiteral("198.18.0.0")), 15),
                     qPrintable(vpn.serverIp));
            // Transports are collected before the OpenVPN filter below, so WireGuard and IKEv2
            // entries still count toward the check at the end.
            transports << vpn.serverType;
            if (vpn.serverType != QLatin1String("Open VPN (TCP)") &&
                vpn.serverType != QLatin1String("Open VPN (UDP)"))
                continue;
            ++openVpn;
            // Only the OpenVPN entries are required to carry an inline "<ca>" certificate block in
            // serverAddress.
            QVERIFY(vpn.serverAddress.contains(QLatin1String("<ca>")));
            chinaByFlag += vpn.isChina ? 1 : 0;
            // A node is counted here only when the isChina flag is false but isChinaNode still
            // recognises it. The check below needs at least one node of each kind, so both
            // detection paths are exercised.
            chinaByCode += !vpn.isChina && isChinaNode(vpn) ? 1 : 0;
        }
        QVERIFY(openVpn >= 20);
        QVERIFY(chinaByFlag > 0 && chinaByCode > 0);
        QVERIFY(transports.contains(QStringLiteral("WireGuard")) &&
                transports.contains(QStringLiteral("IKEv2")));

        const SettingsModel settings =
            SettingsModel::fromJson(bodyOf(send(get(QStringLiteral("setting-data")))));
        QCOMPARE(settings.customerServiceUrl, m_standIn.baseUrl() + QStringLiteral("/chat"));
        QVERIFY(PsiphonConfig::fromJson(bodyOf(send(get(QStringLiteral("psiphon-config"))))).usable());

        const auto offer =
            AppUpdate::fromJson(bodyOf(send(get(QStringLiteral("app-version?platform=macos")))));
        // With the default data, AppUpdate::fromJson must yield an offer for macOS.
        QVERIFY(offer.has_value());

        // Gathers every media URL that notices and recommended apps refer to: notice videos, app
        // screenshots and optional logos. Each one is then fetched.
        QStringList mediaUrls;
        for (const Json& element : bodyOf(send(get(QStringLiteral("popups"))))) {
            if (const auto video = PopupNotice::fromJson(element).video)
                mediaUrls << *video;
        }
        for (const Json& element : bodyOf(send(get(QStringLiteral("recommend-apps"))))) {
            const RecommendApp app = RecommendApp::fromJson(element);
            mediaUrls << app.screenshots;
            if (app.logo)
                mediaUrls << *app.logo;
        }
        // More than three URLs are required, so the loop below cannot pass trivially on an empty
        // or near-empty list.
        QVERIFY(mediaUrls.size() > 3);
        for (const QString& url : mediaUrls) {
            HttpRequest request;
            request.url = QUrl(url);
            const HttpResponse media = send(request);
            QVERIFY2(url.startsWith(m_standIn.baseUrl()) && media.status == 200 && !media.body.isEmpty(),
                     qPrintable(url));
        }

        HttpRequest lookup;
        lookup.url = QUrl(Config::ipLookupUrl());
        QCOMPARE(IPDetails::fromJson(bodyOf(send(lookup))).query, QStringLiteral("127.0.0.1"));
    }

    // Each scenario's documents read as the client reads them; its media is served by the stand-in
    // itself, and a reset brings the default documents back.
    void scenariosServeTheirMaterial() {
        // useScenario returns false for unknown names, as the checks further down show, so its
        // result is verified here.
        QVERIFY(m_standIn.useScenario(QStringLiteral("notices")));
        QStringList layouts;
        QStringList media;
        for (const Json& element : bodyOf(send(get(QStringLiteral("popups"))))) {
            const PopupNotice notice = PopupNotice::fromJson(element);
            QVERIFY(notice.video.has_value());
            layouts << notice.layout;
            media << *notice.video;
            // A notice passes if its content embeds the banner URL, or if it reports wrapAround()
            // instead.
            QVERIFY(
                notice.content.contains(m_standIn.baseUrl() + QStringLiteral("/media/notice-banner.png")) ||
                notice.wrapAround());
        }
        // The order matters: the scenario must list the notices as top, side, then wrap.
        QCOMPARE(layouts, (QStringList{"top", "side", "wrap"}));
        // The banner is added to the fetched list because it is referred to only from inside the
        // notice content.
        media << m_standIn.baseUrl() + QStringLiteral("/media/notice-banner.png");
        for (const QString& url : media) {
            HttpRequest request;
            request.url = QUrl(url);
            const HttpResponse file = send(request);
            QCOMPARE(file.status, 200);
            // Real files: an MP4 carries its "ftyp" box first, a PNG its signature.
            QVERIFY2(file.body.mid(4, 4) == "ftyp" || file.body.startsWith("\x89PNG"), qPrintable(url));
        }

        // Runs the optional scenario first, then the forced one. Each must set force to match and
        // carry release notes.
        for (const bool forced : {false, true}) {
            QVERIFY(m_standIn.useScenario(forced ? QStringLiteral("update-forced")
                                                 : QStringLiteral("update-optional")));
            const auto offer =
                AppUpdate::fromJson(bodyOf(send(get(QStringLiteral("app-version?platform=macos")))));
            QVERIFY(offer.has_value());
            QCOMPARE(offer->force, forced);
            QVERIFY(!offer->notes.isEmpty());
            // The offered version must count as newer than the version this build was compiled
            // with.
            QVERIFY(UpdateService::isNewer(offer->version, QStringLiteral(CORVA_APP_VERSION),
                                           QStringLiteral("1")));
        }

        QVERIFY(m_standIn.useScenario(QStringLiteral("apps-empty")));
        // The apps-empty scenario serves an empty array rather than an error or a missing
        // document.
        QVERIFY(bodyOf(send(get(QStringLiteral("recommend-apps")))) == Json::array());
        QVERIFY(!m_standIn.useScenario(QStringLiteral("no-such-scenario")));
        // A name that contains a parent-directory step is refused like any other unknown name.
        QVERIFY(!m_standIn.useScenario(QStringLiteral("../data")));

        // An explicit reset inside the test shows that the default recommended apps return without
        // waiting for the next init().
        QVERIFY(m_standIn.reset());
        QVERIFY(!bodyOf(send(get(QStringLiteral("recommend-apps")))).empty());
    }

    void malformedRequestsAreRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<FormFields>("fields");
        QTest::addColumn<int>("status");

        // Body encodings go into the table as plain ints, so the table needs no metatype for the
        // enum. malformedRequestsAreRefused casts them back.
        const auto json = int(HttpRequest::Body::Json);
        const auto multipart = int(HttpRequest::Body::Multipart);
        const auto urlEncoded = int(HttpRequest::Body::UrlEncoded);
        // A valid sign-in body serves as the starting point for rows that change a single thing.
        const QByteArray signIn =
            QByteArray::fromStdString(signInBody("demo@corvavpn.example", "demo-password").dump());
        const FormFields usage = {{"user_id", "1"}, {"data_use", "1"}, {"time_duration", "1"}};
        const FormFields device = {{"device_id", "d"},
                                   {"device_name", "n"},
                                   {"os_version", "macOS 14.5.0"},
                                   {"platform", "macos"},
                                   {"language", "en"}};

        // A sign-in sent as a form is refused, even though the email field is present.
        QTest::newRow("sign-in as a form") << QByteArray("POST") << "login" << urlEncoded << QByteArray()
                                           << FormFields{{"email", "demo@corvavpn.example"}} << 400;
        QTest::newRow("sign-in without the device name")
            << QByteArray("POST") << "login" << json
            << QByteArray(R"({"email":"demo@corvavpn.example","password":"demo-password","device_id":"d"})")
            << FormFields() << 400;
        // replace() acts on a copy and rewrites every "}". The sign-in body is a flat object with
        // a single closing brace, so the result is the valid body plus one extra "remember" key.
        QTest::newRow("sign-in with an unknown field")
            << QByteArray("POST") << "login" << json << QByteArray(signIn).replace("}", R"(,"remember":"1"})")
            << FormFields() << 400;
        QTest::newRow("password as a number")
            << QByteArray("POST") << "login" << json
            << QByteArray(R"({"email":"a@b.co","password":123456,"device_id":"d","device_name":"n"})")
            << FormFields() << 400;
        // The referral-code key is simply absent. accountRoundTrip sends it as null and succeeds,
        // so the key is required even when it has no value.
        QTest::newRow("sign-up without the referral code")
            << QByteArray("POST") << "register" << json
            << QByteArray(
                   R"({"email":"a@b.co","password":"secret1","password_confirmation":"secret1","name":"A",)"
                   R"("device_id":"d","device_name":"n"})")
            << FormFields() << 400;
        QTest::newRow("usage URL-encoded")
            << QByteArray("POST") << "save-data" << urlEncoded << QByteArray() << usage << 400;
        QTest::newRow("device report as multipart")
            << QByteArray("POST") << "device/report" << multipart << QByteArray() << device << 400;
        // mid(0, 4) keeps the first four device fields and drops "language", the fifth.
        QTest::newRow("device report without the language")
            << QByteArray("POST") << "device/report" << urlEncoded << QByteArray() << device.mid(0, 4) << 400;
        // The update check must carry its platform query parameter, and here it has none.
        QTest::newRow("update check without platform")
            << QByteArray("GET") << "app-version" << int(HttpRequest::Body::None) << QByteArray()
            << FormFields() << 400;
        // Sign-in by the wrong method gets 405, not 400.
        QTest::newRow("sign-in by GET") << QByteArray("GET") << "login" << int(HttpRequest::Body::None)
                                        << QByteArray() << FormFields() << 405;
        // This control row is the same device report correctly encoded, and it gets 200. It shows
        // that the 400s above come from the defect each row names, not from the route.
        QTest::newRow("well-formed device report")
            << QByteArray("POST") << "device/report" << urlEncoded << QByteArray() << device << 200;
    }

    void malformedRequestsAreRefused() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, encoding);
        QFETCH(QByteArray, json);
        QFETCH(FormFields, fields);
        QFETCH(int, status);

        // get() supplies the URL and headers; every other field is then overwritten from the row.
        HttpRequest request = get(path);
        request.method = method;
        request.body = HttpRequest::Body(encoding);
        request.json = json;
        request.fields = fields;
        QCOMPARE(send(request).status, status);
    }

    // Sign-up, sign-in, usage and activity reports, the account read back; then a password reset
    // by one-time code.
    void accountRoundTrip() {
        const QString email = QStringLiteral("new.user@corvavpn.example");
        const HttpResponse signUp =
            send(postJson(QStringLiteral("register"), Json{{"email", email.toStdString()},
                                                           {"password", "first-pass"},
                                                           {"password_confirmation", "first-pass"},
                                                           {"name", "New User"},
                                                           {"device_id", "test-device"},
                                                           {"device_name", "Test Mac"},
                                                           {"reffer_code", nullptr}}));
        QCOMPARE(signUp.status, 201);

        const HttpResponse signIn = send(postJson(QStringLiteral("login"), signInBody(email, "first-pass")));
        QCOMPARE(signIn.status, 200);
        const Json reply = bodyOf(signIn);
        const QString token = textOf(reply["token"]);
        const UserModel user = UserModel::fromJson(reply["user"]);
        QVERIFY(!token.isEmpty());
        // A newly registered account comes back with status 0; -1 stands in for a missing value so
        // that its absence fails the comparison.
        QCOMPARE(user.status.value_or(-1), 0);
        QCOMPARE(user.email.value_or(QString()), email);

        const auto multipart = HttpRequest::Body::Multipart;
        QCOMPARE(
            send(postForm(QStringLiteral("save-data"), multipart,
                          {{"user_id", user.id}, {"data_use", "123456"}, {"time_duration", "789"}}, token))
                .status,
            200);
        QCOMPARE(send(postForm(QStringLiteral("user-active"), multipart,
                               {{"user_id", user.id}, {"active", "1"}}, token))
                     .status,
                 200);
        const HttpResponse account = send(get(QStringLiteral("users/") + user.id, token));
        QCOMPARE(account.status, 200);
        const UserModel stored = UserModel::fromJson(bodyOf(account));
        QCOMPARE(stored.dataUse.value_or(-1), 123456);
        QCOMPARE(stored.timeDuration.value_or(-1), 789);
        // is_active is read from the raw JSON rather than from UserModel.
        QCOMPARE(bodyOf(account)["is_active"].get<int>(), 1);
        // Without a token the request is refused with 401. With a valid token but another user's
        // id (1) it is refused with 403.
        QCOMPARE(send(get(QStringLiteral("users/") + user.id)).status, 401);
        QCOMPARE(send(get(QStringLiteral("users/1"), token)).status, 403);

        const Json otpSent = bodyOf(
            send(postJson(QStringLiteral("forget-password-get-otp"), Json{{"email", email.toStdString()}})));
        QCOMPARE(textOf(otpSent["type"]), QStringLiteral("success"));
        const QString otp = m_standIn.otp(email);
        QCOMPARE(otp.size(), 6);
        const auto reset = [&](const QString& code) {
            return textOf(bodyOf(send(postJson(QStringLiteral("forget-password-update"),
                                               Json{{"email", email.toStdString()},
                                                    {"otp", code.toStdString()},
                                                    {"password", "second-pass"},
                                                    {"password_confirmation", "second-pass"}})))["type"]);
        };
        // The wrong code is chosen so that it always differs from the real one. If the real code
        // is "000000", "111111" is used; otherwise "000000" is used.
        const QString wrongOtp =
            otp == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        // The wrong code must fail before the right one is tried, so the success below cannot come
        // from a form that ignores the code.
        QCOMPARE(reset(wrongOtp), QStringLiteral("error"));
        QCOMPARE(reset(otp), QStringLiteral("success"));
        // After the reset the old password is refused with 401 and the new one accepted.
        QCOMPARE(send(postJson(QStringLiteral("login"), signInBody(email, "first-pass"))).status, 401);
        QCOMPARE(send(postJson(QStringLiteral("login"), signInBody(email, "second-pass"))).status, 200);
        // The reset signed the account out everywhere.
        QCOMPARE(send(get(QStringLiteral("users/") + user.id, token)).status, 401);
    }

    void misbehaviour_data() {
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<int>("status"); // 0: no reply
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("minElapsedMs");
        QTest::addColumn<QByteArray>("body"); // "" when not compared
        QTest::addColumn<int>("bodySize");    // -1 when not compared

        // "times": 1 limits the 503 to a single reply; misbehaviour() then checks that the next
        // call gets 200.
        QTest::newRow("status once") << QByteArray(R"({"status": 503, "times": 1})") << 5000 << 503 << false
                                     << 0 << QByteArray() << -1;
        QTest::newRow("delay") << QByteArray(R"({"delay_ms": 300})") << 5000 << 200 << false << 300
                               << QByteArray() << -1;
        // A 3000 ms delay against a 200 ms limit: the client gives up, reports timedOut, and has
        // no status (0).
        QTest::newRow("delay past the time limit")
            << QByteArray(R"({"delay_ms": 3000})") << 200 << 0 << true << 0 << QByteArray() << -1;
        QTest::newRow("connection closed")
            << QByteArray(R"({"close": true})") << 5000 << 0 << false << 0 << QByteArray() << -1;
        // A body that never ends can finish only through the 500 ms limit, so timedOut is expected
        // even though a reply has started.
        QTest::newRow("endless body")
            << QByteArray(R"({"endless": true})") << 500 << 0 << true << 0 << QByteArray() << -1;
        // An HTML body is passed back byte for byte.
        QTest::newRow("other body") << QByteArray(
                                           R"({"body": "<html>busy</html>", "content_type": "text/html"})")
                                    << 5000 << 200 << false << 0 << QByteArray("<html>busy</html>") << -1;
        // A 3,000,000-byte body has 10 s to arrive in full, and its size is compared exactly.
        QTest::newRow("sized body") << QByteArray(R"({"size_bytes": 3000000})") << 10000 << 200 << false << 0
                                    << QByteArray() << 3000000;
    }

    void misbehaviour() {
        QFETCH(QByteArray, how);
        QFETCH(int, timeLimitMs);
        QFETCH(int, status);
        QFETCH(bool, timedOut);
        QFETCH(int, minElapsedMs);
        QFETCH(QByteArray, body);
        QFETCH(int, bodySize);

        // The misbehaviour is installed before the request is built, so it applies to this very
        // request.
        QVERIFY(m_standIn.misbehave(QStringLiteral("server/all"), json::parse(how)));
        HttpRequest request = get(QStringLiteral("server/all"));
        // Each row's own limit replaces the 10 s default that send() would otherwise apply.
        request.timeLimit = std::chrono::milliseconds(timeLimitMs);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = send(request);
        QCOMPARE(response.status, status);
        QCOMPARE(response.timedOut, timedOut);
        // Only a lower bound is checked: the delay row must take at least 300 ms, while the others
        // allow 0.
        QVERIFY(clock.elapsed() >= minElapsedMs);
        if (!body.isEmpty())
            QCOMPARE(response.body, body);
        if (bodySize >= 0)
            QCOMPARE(response.body.size(), bodySize);
        // Rows that are limited by "times" must return to normal on the very next request.
        if (json::parse(how).contains("times"))
            QCOMPARE(send(get(QStringLiteral("server/all"))).status, 200);
    }

    // The request log keeps form fields and JSON keys in the order sent, decoded.
    void requestsAreRecordedInOrder() {
        // The values contain spaces, "&", "=", "+" and a typographic apostrophe. After URL
        // encoding they must decode back exactly.
        const FormFields device = {{"device_id", "id with spaces & signs=+"},
                                   {"device_name", "Anna’s Mac"},
                                   {"os_version", "macOS 14.5.0"},
                                   {"platform", "macos"},
                                   {"language", "zh"}};
        QCOMPARE(
            send(postForm(QStringLiteral("device/report"), HttpRequest::Body::UrlEncoded, device)).status,
            200);
        // Sign-in provides a real token, which the usage record later shows in its authorization
        // header.
        const HttpResponse signIn =
            send(postJson(QStringLiteral("login"), signInBody("demo@corvavpn.example", "demo-password")));
        QCOMPARE(signIn.status, 200);
        const QString token = textOf(bodyOf(signIn)["token"]);
        const FormFields usage = {{"user_id", "1"}, {"data_use", "42"}, {"time_duration", "7"}};
        QCOMPARE(
            send(postForm(QStringLiteral("save-data"), HttpRequest::Body::Multipart, usage, token)).status,
            200);

        // In each log record, the "form" field is an array of [name, value] pairs, kept in the
        // order they were sent.
        const auto formOf = [](const Json& record) {
            FormFields fields;
            for (const Json& pair : record["form"])
                fields.append({textOf(pair[0]), textOf(pair[1])});
            return fields;
        };
        const Json reports = m_standIn.requests(QStringLiteral("device/report"));
        // Exactly one report is expected. Earlier tests also post device/report, so this relies on
        // init()'s reset clearing the log.
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(formOf(reports[0]), device);

        const Json usageRecord = m_standIn.requests(QStringLiteral("save-data")).at(0);
        QCOMPARE(formOf(usageRecord), usage);
        // Header names in the record are lower-case, and the token arrives with the "Bearer "
        // prefix.
        QCOMPARE(textOf(usageRecord["headers"]["authorization"]), QStringLiteral("Bearer ") + token);
        // Multipart is confirmed through the content type and its boundary parameter, not through
        // the body.
        QVERIFY(
            textOf(usageRecord["content_type"]).startsWith(QLatin1String("multipart/form-data; boundary=")));

        const Json signInRecord = m_standIn.requests(QStringLiteral("login")).at(0);
        QStringList keys;
        for (const auto& [key, value] : signInRecord["json"].items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, QStringList({"email", "password", "device_id", "device_name"}));
    }

    void documentsCanBeReplacedUntilReset() {
        // The "servers" document is the one served at server/all. Replacing it with a single entry
        // is visible at once.
        QVERIFY(m_standIn.setData(QStringLiteral("servers"), Json::array({Json{{"id", "only"}}})));
        QCOMPARE(bodyOf(send(get(QStringLiteral("server/all")))).size(), std::size_t(1));
        // Raw data is served as given, even when it is not valid JSON, so the client's handling of
        // a broken body can be tested.
        QVERIFY(m_standIn.setRawData(QStringLiteral("servers"), QStringLiteral("[{\"id\": ")));
        QCOMPARE(send(get(QStringLiteral("server/all"))).body, QByteArray("[{\"id\": "));
        // An unknown document name is refused, not created.
        QVERIFY(!m_standIn.setData(QStringLiteral("no-such-document"), Json::array()));
        QVERIFY(m_standIn.reset());
        // After a reset, more than 20 servers mean the default catalogue is back.
        QVERIFY(bodyOf(send(get(QStringLiteral("server/all")))).size() > 20);
    }
};

// Builds a main() with a core application and no GUI, which gives HttpClient the event loop it
// needs.
QTEST_GUILESS_MAIN(TestStandin)
#include "tst_standin.moc"
