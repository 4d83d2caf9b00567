/*
 * Tests small helpers used by the services: the text shown for server error messages, cache file
 * names built from URLs, form encoding, and masking of secrets in logged JSON. Each data-driven
 * slot takes one input from its table and compares the helper's result with the expected value.
 */
#include "helpers/log_redaction.h"
#include "helpers/translations.h"
#include "services/auth_services.h"
#include "services/file_cache.h"
#include "services/http_client.h"

#include <QTest>

class TestServiceHelpers : public QObject {
    Q_OBJECT

private slots:
    void apiMessage_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        // List items are trimmed, blank ones dropped and the rest joined by newlines; a known
        // message is replaced by its translated text.
        QTest::newRow("list of three") << R"(["The email has already been taken.", "  ", "Try later"])"
                                       << "This email is already registered\nTry later";
        // Null and an empty list give the fallback; a number is shown as its text.
        QTest::newRow("null") << "null"
                              << "fallback";
        QTest::newRow("empty list") << "[]"
                                    << "fallback";
        // Matching trims spaces but keeps letter case, so the lower-case message is shown
        // unchanged.
        QTest::newRow("trimmed match") << R"(" User Not Found! ")"
                                       << "This account does not exist";
        QTest::newRow("case matters") << R"("user not found!")"
                                      << "user not found!";
        QTest::newRow("number") << "42"
                                << "42";
    }

    void apiMessage() {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        // Sets the locale first so that replaced messages come out in English.
        AppTranslations::setLocale(QString("en"));
        QCOMPARE(::apiMessage(json::parse(raw), "fallback"), shown);
    }

    void cacheFileNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4 with query") << "https://cdn.test/v/clip.mp4?sig=1"
                                        << ".mp4";
        QTest::newRow("jpeg") << "https://cdn.test/photo.jpeg"
                              << ".jpeg";
        // An extension of six letters is dropped, as is a missing one; a query string is not part
        // of the extension.
        QTest::newRow("long extension") << "https://cdn.test/file.backup"
                                        << "";
        QTest::newRow("no dot") << "https://cdn.test/file"
                                << "";
        QTest::newRow("dot in host only") << "https://cdn.test"
                                          << "";
    }

    void cacheFileNames() {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        const QString name = FileCache::_fileName(url);
        // The name is 32 characters plus any kept extension.
        QCOMPARE(name.size(), 32 + extension.size());
        QVERIFY(name.endsWith(extension));
        // The query string also feeds the name, so two URLs differing only there get different
        // files.
        QVERIFY(FileCache::_fileName(url + "&b=2") != name);
    }

    void formEncodingEscapesReservedCharacters() {
        // Spaces become %20 rather than +, the reserved + = & are escaped, and non-ASCII text is
        // sent as its UTF-8 bytes.
        QCOMPARE(HttpClient::urlEncoded({{"a b", "1+1=2&x"}, {"name", "李"}}),
                 QByteArray("a%20b=1%2B1%3D2%26x&name=%E6%9D%8E"));
    }

    void redactionMasksSecretsAtAnyDepth() {
        const QString logged = redactedForLog(json::parse(QByteArray(
            R"({"token": "abc", "user": {"email": "a@b.c", "name": "Ann", "phone": null}, "list": [{"password": "p"}]})")));
        // Secret values are masked inside nested objects and inside list elements.
        QVERIFY(!logged.contains("abc"));
        QVERIFY(!logged.contains("a@b.c"));
        QVERIFY(!logged.contains("\"p\""));
        QVERIFY(logged.contains("Ann"));
        // A null value stays null in compact output, and non-secret values such as the name are
        // kept.
        QVERIFY(logged.contains(R"("phone":null)"));
    }
};

QTEST_GUILESS_MAIN(TestServiceHelpers)
#include "tst_service_helpers.moc"
