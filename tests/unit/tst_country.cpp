/*
 * Checks the country helpers against tables of rows: the position guessed from a UTC offset and a
 * locale, great-circle distance, the choice and order of server regions, which servers count as
 * China nodes, and the country name shown in each language. initTestCase fixes the process time
 * zone and locale to China before any other slot runs, because the nearest-region rows measure
 * distance from the position that setting gives. Each *_data function feeds its rows, by column
 * name, to the slot of the same name through QFETCH.
 */
#include "helpers/country.h"
#include "helpers/translations.h"

#include <QTest>

#include <ctime>

// Registers RegionCounts with the meta-type system so addColumn and QFETCH can carry it inside a
// QVariant.
Q_DECLARE_METATYPE(RegionCounts)

class TestCountry : public QObject {
    Q_OBJECT

private slots:
    // The user sits in China for the distance cases.
    void initTestCase() {
        // TZ and LC_ALL are set before tzset() so the C library rereads the zone; the QCOMPARE
        // then proves the offset really is +480 minutes before any row depends on it.
        qputenv("TZ", "Asia/Shanghai");
        qputenv("LC_ALL", "zh_CN.UTF-8");
        tzset();
        QCOMPARE(systemUtcOffsetMinutes(), 480);
    }

    // Where the locale's region is not believed or not known, the expected values fit latitude 30
    // with longitude offsetMinutes / 4: 480 gives 120, -300 gives -75, 60 gives 15, 345 gives
    // 86.25. The zh_CN, ja-JP and en_NZ rows expect a fixed position for the region instead, so a
    // dash separator is read like an underscore, and +780 minutes for NZ never turns into a
    // longitude of 195.
    void userLatLng_data() {
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::newRow("zh_CN believed at UTC+8") << 480 << "zh_CN.UTF-8" << 35.0 << 103.0;
        QTest::newRow("en_US not believed at UTC+8") << 480 << "en_US" << 30.0 << 120.0;
        QTest::newRow("no region part") << -300 << "C" << 30.0 << -75.0;
        QTest::newRow("dash separator") << 540 << "ja-JP" << 36.2 << 138.3;
        QTest::newRow("region not in table") << 60 << "fr_LU" << 30.0 << 15.0;
        QTest::newRow("quarter-hour zone") << 345 << "ne_NP" << 30.0 << 86.25;
        QTest::newRow("wrap around the date line") << 780 << "en_NZ" << -41.0 << 174.0;
    }

    void userLatLng() {
        QFETCH(int, offsetMinutes);
        QFETCH(QString, locale);
        QFETCH(double, lat);
        QFETCH(double, lng);
        // _userLatLng takes the offset and locale as arguments, so these rows do not depend on the
        // TZ set in initTestCase.
        const LatLng position = _userLatLng(offsetMinutes, locale);
        QCOMPARE(position.lat, lat);
        QCOMPARE(position.lng, lng);
    }

    void distance() {
        // Identical points must give exactly 0.0, with no tolerance. The next check implies a
        // sphere of diameter 12742 km: 12742 × π / 4 is about 10007.5 km from (0,0) to (0,90), and
        // the result must match within 1e-6.
        QCOMPARE(_distanceKm({0, 0}, {0, 0}), 0.0);
        // A quarter of the equator.
        QVERIFY(qAbs(_distanceKm({0, 0}, {0, 90}) - 12742.0 * 3.141592653589793 / 4) < 1e-6);
    }

    // A JP count of 1 beats US with 9. With JP at 0, only regions with at least 3 servers compete
    // (US 9, SG 3), and the one nearer the user in China wins. When none reaches 3, all compete.
    // Codes without a known position rank after known ones. Regions at equal distance (GB and UK)
    // go to the larger count, and a full tie keeps the first key in RegionCounts order.
    void nearestRegion_data() {
        QTest::addColumn<RegionCounts>("counts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("JP with one server wins") << RegionCounts{{"US", 9}, {"JP", 1}} << "JP";
        // Empty input has no answer; the row expects the empty string that value_or substitutes in
        // nearestRegion().
        QTest::newRow("empty") << RegionCounts{} << "";
        // The test runs with TZ=UTC+8 and a Chinese locale: the user sits in China.
        QTest::newRow("JP 0 decided by distance") << RegionCounts{{"US", 9}, {"JP", 0}, {"SG", 3}} << "SG";
        QTest::newRow("none reaches 3: all are candidates") << RegionCounts{{"DE", 2}, {"SG", 2}} << "SG";
        QTest::newRow("only US reaches 3") << RegionCounts{{"SG", 2}, {"US", 3}} << "US";
        QTest::newRow("unknown codes last") << RegionCounts{{"XX", 2}, {"DE", 1}} << "DE";
        QTest::newRow("equal distance: more servers") << RegionCounts{{"GB", 4}, {"UK", 6}} << "UK";
        QTest::newRow("equal in both: map order") << RegionCounts{{"XX", 2}, {"YY", 2}} << "XX";
    }

    void nearestRegion() {
        QFETCH(RegionCounts, counts);
        QFETCH(QString, expected);
        // The leading :: reaches the free function, which the slot of the same name would
        // otherwise hide inside the class.
        QCOMPARE(::nearestRegion(counts).value_or(QString()), expected);
    }

    void sortRegions() {
        // The lower-case key us comes back exactly as given, and DE and SG, tied at 5, must come
        // out in that order.
        const RegionCounts counts{{"SG", 5}, {"us", 1}, {"DE", 5}, {"JP", 2}};
        QCOMPARE(::sortRegions(counts), QStringList({"JP", "us", "DE", "SG"}));
    }

    // A Vpn counts as a China node when its isChina flag is set, whatever its code, or when its
    // code is hk or CN (hk in lower case). TW with the flag clear does not count.
    void chinaNodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("china");
        QTest::newRow("hk lower case") << "hk" << false << true;
        QTest::newRow("CN") << "CN" << false << true;
        QTest::newRow("flag set") << "JP" << true << true;
        QTest::newRow("TW") << "TW" << false << false;
    }

    void chinaNodes() {
        QFETCH(QString, code);
        QFETCH(bool, flag);
        QFETCH(bool, china);
        Vpn vpn;
        vpn.countryCode = code;
        vpn.isChina = flag;
        QCOMPARE(isChinaNode(vpn), china);
    }

    // Both us rows show a name taken from a table: in English, United States East becomes United
    // States, not just its first word. FR in English and an unknown code in Chinese fall back to
    // the first word of names, and an empty names string stays empty.
    void displayNames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("shown");
        QTest::newRow("us en") << "en"
                               << "us"
                               << "United States East"
                               << "United States";
        QTest::newRow("us zh") << "zh"
                               << "us"
                               << "United States East"
                               << "美国";
        QTest::newRow("FR en: first word") << "en"
                                           << "FR"
                                           << "France Paris"
                                           << "France";
        QTest::newRow("FR zh") << "zh"
                               << "FR"
                               << "France Paris"
                               << "法国";
        QTest::newRow("unknown zh: first word") << "zh"
                                                << "QQ"
                                                << "Atlantis City"
                                                << "Atlantis";
        QTest::newRow("empty name") << "en"
                                    << "QQ"
                                    << ""
                                    << "";
    }

    void displayNames() {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, names);
        QFETCH(QString, shown);
        // Each row sets its own language before building the name, so the rows do not depend on
        // the order they run in.
        AppTranslations::setLocale(language);
        QCOMPARE(countryDisplayName(code, names), shown);
    }
};

QTEST_GUILESS_MAIN(TestCountry)
#include "tst_country.moc"
