#include "helpers/json_array_elements.h"
#include "helpers/log_redaction.h"
#include "helpers/translations.h"
#include "services/auth_services.h"
#include "services/file_cache.h"
#include "services/http_client.h"

#include <QTest>

class TestServiceHelpers : public QObject {
    Q_OBJECT

private slots:
    void arrayElements_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("elements");
        QTest::newRow("empty") << QByteArray(" [ ] ") << QStringList();
        QTest::newRow("objects") << QByteArray("[{\"a\": [1, {\"b\": \"]\"}]}, {\"c\": \"x,y\"}]")
                                 << QStringList({"{\"a\": [1, {\"b\": \"]\"}]}", "{\"c\": \"x,y\"}"});
        // An escaped quote inside a string does not end it.
        QTest::newRow("escaped quote") << QByteArray("[ \"a\\\"],\" , 3 ]") << QStringList({"\"a\\\"],\" ", "3 "});
        QTest::newRow("nested lists") << QByteArray("[[1,2],[3]]") << QStringList({"[1,2]", "[3]"});
    }

    void arrayElements() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, elements);
        QStringList found;
        for (const auto& [offset, length] : jsonArrayElements(text))
            found << QString::fromUtf8(text.mid(offset, length));
        QCOMPARE(found, elements);
    }

    void arrayElementsRejectsOtherShapes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object") << QByteArray(R"({"a": 1})");
        QTest::newRow("cut short") << QByteArray(R"([{"a": 1}, {"b")");
        QTest::newRow("trailing text") << QByteArray("[1] x");
        QTest::newRow("empty element") << QByteArray("[1,,2]");
        QTest::newRow("nothing") << QByteArray("");
    }

    void arrayElementsRejectsOtherShapes() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, jsonArrayElements(text));
    }

    void apiMessage_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("list of three")
            << R"(["The email has already been taken.", "  ", "Try later"])" << "This email is already registered\nTry later";
        QTest::newRow("null") << "null" << "fallback";
        QTest::newRow("empty list") << "[]" << "fallback";
        QTest::newRow("trimmed match") << R"(" User Not Found! ")" << "This account does not exist";
        QTest::newRow("case matters") << R"("user not found!")" << "user not found!";
        QTest::newRow("number") << "42" << "42";
    }

    void apiMessage() {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        AppTranslations::setLocale(QString("en"));
        QCOMPARE(::apiMessage(json::parse(raw), "fallback"), shown);
    }

    void cacheFileNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4 with query") << "https://cdn.test/v/clip.mp4?sig=1" << ".mp4";
        QTest::newRow("jpeg") << "https://cdn.test/photo.jpeg" << ".jpeg";
        QTest::newRow("long extension") << "https://cdn.test/file.backup" << "";
        QTest::newRow("no dot") << "https://cdn.test/file" << "";
        QTest::newRow("dot in host only") << "https://cdn.test" << "";
    }

    void cacheFileNames() {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        const QString name = FileCache::_fileName(url);
        QCOMPARE(name.size(), 32 + extension.size());
        QVERIFY(name.endsWith(extension));
        QVERIFY(FileCache::_fileName(url + "&b=2") != name);
    }

    void formEncodingEscapesReservedCharacters() {
        QCOMPARE(HttpClient::urlEncoded({{"a b", "1+1=2&x"}, {"name", "李"}}),
                 QByteArray("a%20b=1%2B1%3D2%26x&name=%E6%9D%8E"));
    }

    void redactionMasksSecretsAtAnyDepth() {
        const QString logged = redactedForLog(json::parse(
            QByteArray(R"({"token": "abc", "user": {"email": "a@b.c", "name": "Ann", "phone": null}, "list": [{"password": "p"}]})")));
        QVERIFY(!logged.contains("abc"));
        QVERIFY(!logged.contains("a@b.c"));
        QVERIFY(!logged.contains("\"p\""));
        QVERIFY(logged.contains("Ann"));
        QVERIFY(logged.contains(R"("phone":null)"));
    }
};

QTEST_GUILESS_MAIN(TestServiceHelpers)
#include "tst_service_helpers.moc"
