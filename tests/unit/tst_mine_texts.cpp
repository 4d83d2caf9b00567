// The mine screen's texts and links: totals, the contact sheet and its mail address, the
// connection report's rows, and which addresses the URL opener lets through.

#include "helpers/contact_options.h"
#include "helpers/translations.h"
#include "helpers/usage_text.h"
#include "models/network_data.h"
#include "url_opener.h"

#include <QTest>

class TestMineTexts : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in English because duration() switches the locale to Chinese, and that
    // switch would otherwise carry into the next row.
    void init() { AppTranslations::setLocale(QStringLiteral("en")); }

    // Below 3600 s only whole minutes show, so 59 s gives 0 min and 3599 s gives 59 min. From 3600
    // s hours and minutes show, and hours do not wrap into days: 90061 s is 25 h, 1 min and 1 s
    // and reads 25h 1m.
    void duration_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("zero") << qint64(0) << "0 min"
                              << "0分钟";
        QTest::newRow("seconds are dropped") << qint64(59) << "0 min"
                                             << "0分钟";
        QTest::newRow("last minute of the first hour") << qint64(3599) << "59 min"
                                                       << "59分钟";
        QTest::newRow("one hour") << qint64(3600) << "1h 0m"
                                  << "1小时0分";
        QTest::newRow("long") << qint64(90061) << "25h 1m"
                              << "25小时1分";
    }
    void duration() {
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QCOMPARE(UsageText::duration(seconds), english);
        // The same value is checked again after the switch, so one row covers both languages.
        AppTranslations::setLocale(QStringLiteral("zh"));
        QCOMPARE(UsageText::duration(seconds), chinese);
    }

    // Units step by 1024. Whole bytes show below 1024 and one decimal above: 1536/1024 gives 1.5
    // KB. 2^30−1 bytes is 1023.999… MB and reads 1024.0 MB, so the unit is picked before rounding.
    // 2048·2^40 stays in TB because no larger unit follows.
    void bytes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("below a kilobyte") << qint64(1023) << "1023 B";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KB";
        QTest::newRow("a megabyte") << qint64(1048576) << "1.0 MB";
        QTest::newRow("rounded") << qint64(1024 * 1024 * 1024 - 1) << "1024.0 MB";
        QTest::newRow("a terabyte") << (qint64(1) << 40) << "1.0 TB";
        QTest::newRow("beyond the largest unit") << (qint64(2048) << 40) << "2048.0 TB";
    }
    void bytes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UsageText::bytes(bytes), text);
    }

    // A row appears only for a non-empty field, always in the order WhatsApp, Telegram, Mail. With
    // every field empty the list is empty, with no placeholder row.
    void contactSheetRows_data() {
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("telegram");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all three in order")
            << "https://wa.me/1"
            << "https://t.me/corva"
            << "help@corva.example" << QStringList{"Whatsapp", "Telegram", "Mail"};
        QTest::newRow("mail only") << ""
                                   << ""
                                   << "help@corva.example" << QStringList{"Mail"};
        QTest::newRow("none: an empty sheet") << ""
                                              << ""
                                              << "" << QStringList{};
    }
    void contactSheetRows() {
        QFETCH(QString, whatsapp);
        QFETCH(QString, telegram);
        QFETCH(QString, email);
        QFETCH(QStringList, labels);
        SettingsModel settings;
        settings.whatsapp = whatsapp;
        settings.telegram = telegram;
        settings.email1 = email;
        settings.name = QStringLiteral("CORVA VPN");
        QStringList shown;
        for (const ContactOption& option : contactOptions(settings))
            shown << option.label;
        QCOMPARE(shown, labels);
    }

    // The subject is the given name plus " Support". Spaces become %20, and &, = and ? are
    // percent-encoded so they stay inside the subject value. Non-ASCII text is percent-encoded
    // byte by byte as UTF-8. The body is left empty in each case.
    void supportMailIsPercentEncoded() {
        QCOMPARE(supportMailUrl("help@corva.example", "CORVA VPN"),
                 QString("mailto:help@corva.example?subject=CORVA%20VPN%20Support&body="));
        QCOMPARE(supportMailUrl("help@corva.example", "A&B=C?"),
                 QString("mailto:help@corva.example?subject=A%26B%3DC%3F%20Support&body="));
        QCOMPARE(supportMailUrl("help@corva.example", "科瓦VPN"),
                 QString("mailto:help@corva.example?subject=%E7%A7%91%E7%93%A6VPN%20Support&body="));
    }

    // The share address has no recipient. The whole text goes into the body with ':', '/', '?',
    // '=' and '&' encoded, so the link inside it arrives as part of one body value.
    void shareMailCarriesTheText() {
        QCOMPARE(ShareText::mailUrl("Try CORVA: https://corva.example/?a=1&b=2"),
                 QString("mailto:?body=Try%20CORVA%3A%20https%3A%2F%2Fcorva.example%2F%3Fa%3D1%26b%3D2"));
    }

    // Targets are compared as ints. http and https go to the browser whatever the scheme's case,
    // but only with a host: the triple-slash address has an empty host and is refused. Mail, phone
    // and the two messenger schemes go to the system handler. Any other scheme, no scheme or an
    // empty string is refused.
    void schemes_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("target");
        const int browser = int(UrlOpener::Target::Browser);
        const int system = int(UrlOpener::Target::System);
        const int refused = int(UrlOpener::Target::Refused);
        QTest::newRow("https") << "https://corva.example/terms" << browser;
        QTest::newRow("http, capitals") << "HTTP://corva.example" << browser;
        QTest::newRow("http without a host") << "http:///etc/passwd" << refused;
        QTest::newRow("mailto") << "mailto:help@corva.example?subject=x" << system;
        QTest::newRow("tel") << "tel:+15550100" << system;
        QTest::newRow("telegram") << "tg://resolve?domain=corva" << system;
        QTest::newRow("whatsapp") << "whatsapp://send?phone=1" << system;
        QTest::newRow("file") << "file:///etc/passwd" << refused;
        QTest::newRow("javascript") << "javascript:alert(1)" << refused;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << refused;
        QTest::newRow("unknown scheme") << "smb://server/share" << refused;
        QTest::newRow("no scheme") << "corva.example/terms" << refused;
        QTest::newRow("empty") << "" << refused;
    }
    void schemes() {
        QFETCH(QString, address);
        QFETCH(int, target);
        QCOMPARE(int(UrlOpener::targetFor(QUrl(address))), target);
    }

    // The handler replaces the real opening and records what reaches it. Surrounding spaces are
    // trimmed before parsing, since the tg address is recorded without them. Each refused scheme
    // logs one warning and never reaches the handler. The handler is reset to empty afterwards so
    // later tests do not use it.
    void openerHandsOnlyAllowedAddresses() {
        QList<QUrl> opened;
        UrlOpener::setHandlerForTests([&](const QUrl& url, UrlOpener::Target) {
            opened << url;
            return true;
        });
        QVERIFY(UrlOpener::open("https://corva.example/terms"));
        QVERIFY(UrlOpener::open(" tg://resolve?domain=corva "));
        QTest::ignoreMessage(QtWarningMsg, "Refused to open an address with the scheme javascript");
        QVERIFY(!UrlOpener::open("javascript:alert(1)"));
        QTest::ignoreMessage(QtWarningMsg, "Refused to open an address with the scheme file");
        QVERIFY(!UrlOpener::open("file:///etc/passwd"));
        UrlOpener::setHandlerForTests({});
        QCOMPARE(opened,
                 (QList<QUrl>{QUrl("https://corva.example/terms"), QUrl("tg://resolve?domain=corva")}));
    }

    void reportRows() {
        // A default IPDetails carries no fields, so each of the five rows shows its own
        // placeholder text.
        const QList<NetworkData> defaults = networkRows(IPDetails());
        QCOMPARE(defaults.size(), 5);
        QCOMPARE(defaults[0], (NetworkData{"ip_address", "Not available", defaults[0].icon}));
        QCOMPARE(defaults[1].value, QString("Unknown"));
        QCOMPARE(defaults[2].value, QString("Fetching ..."));
        QCOMPARE(defaults[3].value, QString(" - - - - "));
        QCOMPARE(defaults[4].value, QString("Unknown"));

        const IPDetails full = IPDetails::fromJson(Json::parse(
            R"({"country":"Japan","regionName":"Tokyo","city":"Chiyoda","zip":"","timezone":"Asia/Tokyo",
                "isp":"Example Net","query":"198.18.0.9"})"));
        const QList<NetworkData> rows = networkRows(full);
        QCOMPARE(rows[0].value, QString("198.18.0.9"));
        // Location joins city, region and country, smallest first, separated by ", ".
        QCOMPARE(rows[2].value, QString("Chiyoda, Tokyo, Japan"));
        QCOMPARE(rows[3].value, QString()); // an empty postal code stays empty

        const IPDetails noCountry =
            IPDetails::fromJson(Json::parse(R"({"city":"Chiyoda","query":"198.18.0.9"})"));
        // Without a country the location row falls back to its placeholder although a city is
        // known, while the address row still shows the address.
        QCOMPARE(networkRows(noCountry)[2].value, QString("Fetching ..."));
        QCOMPARE(networkRows(noCountry)[0].value, QString("198.18.0.9"));
    }
};

QTEST_GUILESS_MAIN(TestMineTexts)
#include "tst_mine_texts.moc"
