/*
 * Checks a streaming decoder of the server list reply against the general path, which parses each
 * element into a tree and reads it with Vpn::fromJson. Both paths keep only Open VPN (UDP) entries
 * and give std::nullopt for elements of other types. decodeAll calls the decoder's next() until it
 * returns false and collects one result per element. The tests require the same value or the same
 * refusal from both paths for each element shape, and an exception for replies that are not a
 * well-formed list of objects.
 */
#include "helpers/json_read.h"
#include "services/server_catalogue_decoder.h"

#include <QTest>

namespace {

bool isOpenVpn(const QString& type) {
    return type == QLatin1String("Open VPN (UDP)");
}

// One element read the general way: the document tree, then `Vpn::fromJson`.
std::optional<Vpn> readGenerally(const QByteArray& element) {
    const Json item = Json::parse(element.toStdString());
    // Refuses a non-object element, so the general path throws where the decoder does.
    json::requireObject(item, "server");
    // The type decides first: other types give nullopt without the other fields being read, so odd
    // fields in them are not refused.
    if (!isOpenVpn(json::anyText(item, "server_type", QString())))
        return std::nullopt;
    return Vpn::fromJson(item);
}

QList<std::optional<Vpn>> decodeAll(const QByteArray& reply) {
    // isOpenVpn is the decoder's filter, so both paths keep the same elements.
    ServerCatalogueDecoder decoder(reply, isOpenVpn);
    QList<std::optional<Vpn>> found;
    std::optional<Vpn> server;
    // Each call fills server with the next element's result, which may be nullopt for a skipped
    // type.
    while (decoder.next(server))
        found.append(server);
    return found;
}

} // namespace

class TestServerCatalogueDecoder : public QObject {
    Q_OBJECT

private slots:
    // Every element reads as the general reader reads it, refusals included.
    void readsAsTheGeneralReader_data() {
        QTest::addColumn<QByteArray>("element");
        const QByteArray type = "\"server_type\": \"Open VPN (UDP)\"";
        auto row = [&](const char* name, const QByteArray& fields) {
            // The type always comes first, then the row's fields, with a comma only when there are
            // fields.
            QTest::newRow(name) << QByteArray("{" + type + (fields.isEmpty() ? "" : ", " + fields) + "}");
        };
        row("full record", "\"id\": \"7\", \"server_ip\": \"198.18.0.1\", \"country_names\": \"Japan "
                           "Tokyo\", \"country_code\": \"jp\", \"status\": 1, \"city\": \"Tokyo\", "
                           "\"server_address\": \"client\\ndev tun\\n\", \"username\": \"u\", \"password\": "
                           "\"p\", \"remote_id\": \"\", \"local_id\": \"\", \"secret_key\": \"s\", \"ping\": "
                           "20, \"is_china\": 0, \"extra\": {\"nested\": [1, 2]}");
        row("only the type", "");
        row("numbers as ids", "\"id\": 42, \"server_ip\": -3");
        row("nulls everywhere", "\"id\": null, \"server_ip\": null, \"city\": null, \"secret_key\": null, "
                                "\"ping\": null, \"status\": null");
        // Duplicate keys must resolve the same way in both paths.
        row("first of two keys", "\"city\": \"Osaka\", \"city\": \"Kyoto\"");
        row("flags as true and false", "\"status\": true, \"is_china\": false");
        row("flags in other shapes", "\"status\": \"1\", \"is_china\": 1.0");
        row("escapes and CJK", "\"city\": \"\\u4e1c\\u4eac \\\"quoted\\\"\", \"country_names\": \"東京\"");
        row("list as id", "\"id\": {\"a\": [1, \"b\"]}");
        row("fraction as id", "\"id\": 1.5");
        // The largest unsigned 64-bit value.
        row("huge id", "\"id\": 18446744073709551615");
        row("true as server ip", "\"server_ip\": true");
        row("fraction as ping", "\"ping\": 2.5");
        row("text as ping", "\"ping\": \"20\"");
        row("number as city", "\"city\": 5");
        row("list as secret", "\"secret_key\": [\"x\"]");
        QTest::newRow("other type with odd fields")
            << QByteArray("{\"server_type\": \"IKEv2\", \"city\": 5}");
        QTest::newRow("number as type") << QByteArray("{\"server_type\": 3}");
    }

    void readsAsTheGeneralReader() {
        QFETCH(QByteArray, element);
        std::optional<Vpn> expected;
        bool refused = false;
        try {
            expected = readGenerally(element);
        } catch (const std::exception&) {
            refused = true;
        }
        if (refused) {
            // If the general path throws, the decoder must throw too, even for a single element.
            QVERIFY_THROWS_EXCEPTION(std::exception, decodeAll("[" + element + "]"));
            return;
        }
        // Decoding the element twice in one list also checks that nothing from the first element
        // leaks into the second.
        const QList<std::optional<Vpn>> found = decodeAll("[" + element + ", " + element + "]");
        QCOMPARE(found.size(), 2);
        QVERIFY(found[0] == expected);
        QVERIFY(found[1] == expected);
    }

    void rejectsOtherShapes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("object") << QByteArray("{\"a\": 1}");
        QTest::newRow("cut short") << QByteArray("[{\"server_type\": \"x\"}, {\"b\"");
        QTest::newRow("trailing text") << QByteArray("[{\"server_type\": \"x\"}] x");
        // A double comma leaves an empty element, which must be refused.
        QTest::newRow("empty element") << QByteArray("[{\"server_type\": \"x\"},,{}]");
        QTest::newRow("element not an object") << QByteArray("[1]");
        QTest::newRow("nothing") << QByteArray("");
    }

    void rejectsOtherShapes() {
        QFETCH(QByteArray, reply);
        QVERIFY_THROWS_EXCEPTION(std::exception, decodeAll(reply));
    }

    void emptyList() { QVERIFY(decodeAll(" [ ] ").isEmpty()); }
};

QTEST_GUILESS_MAIN(TestServerCatalogueDecoder)
#include "tst_server_catalogue_decoder.moc"
