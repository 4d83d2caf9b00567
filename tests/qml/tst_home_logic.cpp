/*
 * Checks the pure logic behind the home screen without a window: how a connection stage maps to
 * colours and texts, how the connection panel and region labels are chosen, how the catalogue is
 * grouped into hot regions, how region chips are built, and how recent servers are read from the
 * store. It also checks the traffic meter that turns byte-counter snapshots into rates and totals
 * into text. A temporary store and English locale are set up once, and the store is emptied before
 * every test, so each case starts from nothing stored.
 */
#include "current_location.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "home_view_model.h"
#include "hot_regions.h"
#include "palette.h"
#include "stage_look.h"
#include "traffic_meter.h"

#include <QTemporaryDir>
#include <QTest>

// What the home screen derives from the controller, the catalogue and the store.
class TestHomeLogic : public QObject {
    Q_OBJECT

    static Vpn server(const QString& id, const QString& code, const QString& names = "Somewhere",
                      bool isChina = false) {
        Vpn vpn;
        vpn.id = id;
        vpn.serverIp = "198.18.2." + id;
        vpn.countryCode = code;
        vpn.countryNames = names;
        vpn.isChina = isChina;
        vpn.serverAddress = "profile " + id;
        return vpn;
    }

    // Parses a config from a JSON literal so each test states its servers inline.
    static PsiphonConfig psiphon(const char* json) { return PsiphonConfig::fromJson(Json::parse(json)); }

    static QStringList codes(const QList<HotRegion>& regions) {
        QStringList list;
        for (const HotRegion& region : regions)
            list << region.code;
        return list;
    }

    // Holds the store's directory for the whole run; the store is opened in it once in
    // initTestCase.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_dir.path()));
        AppTranslations::setLocale(QStringLiteral("en"));
    }

    // Emptied before every test so settings or recent servers written by one case never reach the
    // next.
    void init() { Pref::box()->clear(); }

    // Disconnected is the only stage here with a gold button, an accent-coloured map and no region
    // line; connected uses the success colour throughout; the in-between stages all use the
    // warning colour and offer "Disconnect".
    void stageTable_data() {
        const Palette& p = Palette::light();
        const QColor gold = QColor::fromRgba(kBrandGold);
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("stageColor");
        QTest::addColumn<QColor>("buttonColor");
        QTest::addColumn<QColor>("mapColor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("regionLine");
        QTest::newRow("disconnected") << "disconnected"
                                      << "Not Connected" << p.textSecondary << gold << p.accent << "Connect"
                                      << "Tap to connect" << false;
        QTest::newRow("connected") << "connected"
                                   << "Connected" << p.success << p.success << p.success << "Disconnect"
                                   << "Tap to disconnect" << true;
        QTest::newRow("wait_connection")
            << "wait_connection"
            << "WAIT CONNECTION" << p.warning << p.warning << p.warning << "Disconnect"
            << "Tap to disconnect" << true;
        QTest::newRow("get_config") << "get_config"
                                    << "GET CONFIG" << p.warning << p.warning << p.warning << "Disconnect"
                                    << "Tap to disconnect" << true;
        QTest::newRow("denied") << "denied"
                                << "DENIED" << p.warning << p.warning << p.warning << "Disconnect"
                                << "Tap to disconnect" << true;
    }

    // QTEST compares each field of the looked-up look against the same-named column of the current
    // row.
    void stageTable() {
        QFETCH(QString, stage);
        const StageLook look = StageLook::of(stage, Palette::light());
        QTEST(look.pillText, "pill");
        QTEST(look.stageColor, "stageColor");
        QTEST(look.buttonColor, "buttonColor");
        QTEST(look.mapColor, "mapColor");
        QTEST(look.buttonLabel, "label");
        QTEST(look.hint, "hint");
        QTEST(look.showsRegionLine, "regionLine");
    }

    void stageTableFollowsThemeAndLanguage() {
        // "assign_ip" has no row in the table above, yet it still takes the warning colour, here
        // from the dark palette.
        QCOMPARE(StageLook::of("assign_ip", Palette::dark()).stageColor, Palette::dark().warning);
        AppTranslations::setLocale(QStringLiteral("zh"));
        // In Chinese the known stage gets a translated pill, while "assign_ip" comes back as its
        // own name upper-cased with the underscore turned into a space.
        QCOMPARE(StageLook::of("disconnected", Palette::dark()).pillText, QString("未连接"));
        QCOMPARE(StageLook::of("assign_ip", Palette::dark()).pillText, QString("ASSIGN IP"));
        // Restores English so later tests compare English texts.
        AppTranslations::setLocale(QStringLiteral("en"));
    }

    // In international mode a selected server gives the server form with its flag, names and IP,
    // and no server gives the prompt; in China mode the panel can never be changed and shows
    // either the stored region or automatic selection.
    void connectionPanel_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Vpn>("selected");
        QTest::addColumn<QString>("region");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("changeable");
        using Form = ConnectionPanel::Form;
        QTest::newRow("server") << "international" << server("7", "jp", "Japan Tokyo") << ""
                                << int(Form::server) << "jp"
                                << "Japan Tokyo"
                                << "IP: 198.18.2.7" << true;
        QTest::newRow("no server") << "international" << Vpn() << "" << int(Form::noServer) << ""
                                   << "Select Location"
                                   << "Fastest Server" << true;
        QTest::newRow("China, region")
            << "china" << server("7", "JP") << "JP" << int(Form::psiphonRegion) << "JP"
            << "Japan"
            << "China Boost Mode" << false;
        // The region "FR" is absent from the config, so the title falls back to the bare code.
        QTest::newRow("China, region not configured")
            << "china" << Vpn() << "FR" << int(Form::psiphonRegion) << "FR"
            << "FR"
            << "China Boost Mode" << false;
        // An empty region means automatic selection even though a server is selected.
        QTest::newRow("China, automatic")
            << "china" << server("7", "JP") << "" << int(Form::psiphonAutomatic) << ""
            << "Auto select"
            << "China Boost Mode" << false;
    }

    void connectionPanel() {
        QFETCH(QString, mode);
        QFETCH(Vpn, selected);
        QFETCH(QString, region);
        const PsiphonConfig config = psiphon(R"({"servers": [{"country": "JP", "country_name": "Japan"}]})");
        // The stored mode text goes through vpnModeFromStored, so each row also checks that
        // "international" and "china" are read back correctly.
        const ConnectionPanel panel = ConnectionPanel::of(vpnModeFromStored(mode), selected, config, region);
        QTEST(int(panel.form), "form");
        QTEST(panel.flagCode, "flag");
        QTEST(panel.title, "title");
        QTEST(panel.subtitle, "subtitle");
        QTEST(panel.changeable, "changeable");
    }

    // In international mode the label for "United States East" is "United States", so it does not
    // simply copy the server's names string; in China mode an empty region gives "Auto select", a
    // region in the config takes the config's name ("Nippon"), and "kr", absent from the config,
    // still gets a full country name.
    void regionLabels() {
        const PsiphonConfig config = psiphon(R"({"servers": [{"country": "JP", "country_name": "Nippon"}]})");
        QCOMPARE(regionLabel(VpnMode::international, server("1", "us", "United States East"), config, ""),
                 QString("United States"));
        QCOMPARE(regionLabel(VpnMode::international, Vpn(), config, ""), QString());
        QCOMPARE(regionLabel(VpnMode::china, Vpn(), config, ""), QString("Auto select"));
        QCOMPARE(regionLabel(VpnMode::china, Vpn(), config, "JP"), QString("Nippon"));
        QCOMPARE(regionLabel(VpnMode::china, Vpn(), config, "kr"), QString("South Korea"));
    }

    // Codes merge regardless of case: three DE entries give a count of 3 and two US entries a
    // count of 2. A region's first server is the earliest in catalogue order (id "1", the
    // lowercase "de"), and the selected code "Jp" highlights the JP region despite its different
    // case.
    void hotRegionsMergeCasesAndPutJapanAndUsFirst() {
        const VpnList catalogue = {server("1", "de", "Germany"), server("2", "us", "United States"),
                                   server("3", "DE", "Germany"), server("4", "US", "United States"),
                                   server("5", "jp", "Japan"),   server("6", "DE", "Germany")};
        const QList<HotRegion> regions = hotRegions(catalogue, false, "Jp");
        QCOMPARE(codes(regions), QStringList({"JP", "US", "DE"}));
        QCOMPARE(regions.at(1).count, 2);
        QCOMPARE(regions.at(2).count, 3);
        QCOMPARE(regions.at(2).firstServer.id, QString("1"));
        QCOMPARE(regions.at(1).name, QString("United States"));
        QVERIFY(regions.at(0).highlighted);
        QVERIFY(!regions.at(1).highlighted && !regions.at(2).highlighted);
    }

    // Entry i of the list gets i + 1 servers, so JP has 7 and US has 9. JP and US lead anyway,
    // then the rest follow by count, most first: PT 12, ES 11, IT 10, AT 8, CZ 7, PL 6. The list
    // stops at eight, so NO, SE, FI and DK drop out.
    void hotRegionsShowAtMostEight() {
        VpnList catalogue;
        const QStringList twelve = {"SE", "NO", "FI", "DK", "PL", "CZ", "JP", "AT", "US", "IT", "ES", "PT"};
        for (int i = 0; i < twelve.size(); ++i) {
            for (int n = 0; n <= i; ++n)
                catalogue << server(QString::number(100 * i + n), twelve.at(i));
        }
        QCOMPARE(codes(hotRegions(catalogue, false, "")),
                 QStringList({"JP", "US", "PT", "ES", "IT", "AT", "CZ", "PL"}));
    }

    void hotRegionsLeaveOutChinaNodesWhenHidden() {
        const VpnList catalogue = {server("1", "CN"), server("2", "hk"), server("3", "TW", "Relay", true),
                                   server("4", "SG")};
        // When China nodes are hidden, CN, HK and the entry flagged isChina (TW) all drop, however
        // its code is spelled. Shown, the four single-server regions come back in alphabetical
        // order, not catalogue order.
        QCOMPARE(codes(hotRegions(catalogue, true, "")), QStringList({"SG"}));
        QCOMPARE(codes(hotRegions(catalogue, false, "")), QStringList({"CN", "HK", "SG", "TW"}));
        // A catalogue with nothing left after hiding gives an empty list, the same as an empty
        // catalogue.
        QVERIFY(hotRegions(catalogue.mid(0, 3), true, "").isEmpty());
        QVERIFY(hotRegions({}, false, "").isEmpty());
    }

    void psiphonChips() {
        const PsiphonConfig config = psiphon(
            R"({"servers": [{"country": "US", "country_name": "United States"}, {"country": "JP"}]})");
        // The chips are the automatic one first, then one per config server in order; a server
        // without country_name is labelled by its code ("JP"). With no region stored the automatic
        // chip is highlighted.
        QList<PsiphonRegionChip> chips = psiphonRegionChips(config, "");
        QCOMPARE(chips.size(), 3);
        QVERIFY(chips.at(0).automatic() && chips.at(0).highlighted);
        QCOMPARE(chips.at(0).name, QString("Auto select"));
        QCOMPARE(chips.at(2).name, QString("JP"));
        chips = psiphonRegionChips(config, "US");
        QVERIFY(!chips.at(0).highlighted && chips.at(1).highlighted && !chips.at(2).highlighted);

        // An empty config still yields the automatic chip, highlighted.
        chips = psiphonRegionChips(PsiphonConfig::empty(), "");
        QCOMPARE(chips.size(), 1);
        QVERIFY(chips.at(0).highlighted);
    }

    // Recent servers are shown only when stored settings exist and hide_recent is falsy; at most
    // three are shown. Any fault in the stored list, whether bad JSON, not a list, or one element
    // of a wrong type, discards the whole list rather than just the bad element.
    void recentServers_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QString ten = "[";
        for (int i = 0; i < 10; ++i)
            ten += QString(R"(%1{"id": "%2", "country_code": "JP"})").arg(i ? "," : "").arg(i);
        ten += "]";
        QTest::newRow("no settings stored: hidden") << "" << ten << QStringList();
        QTest::newRow("hide_recent set") << R"({"hide_recent": 1})" << ten << QStringList();
        QTest::newRow("ten stored: the first three")
            << R"({"hide_recent": 0})" << ten << QStringList({"0", "1", "2"});
        QTest::newRow("not JSON") << R"({"hide_recent": 0})"
                                  << "[{" << QStringList();
        QTest::newRow("not a list") << R"({"hide_recent": 0})"
                                    << R"({"id": "1"})" << QStringList();
        QTest::newRow("an element of a wrong type")
            << R"({"hide_recent": 0})"
            << R"([{"id": "1"}, {"country_code": 5}])" << QStringList();
        QTest::newRow("nothing stored") << R"({"hide_recent": false})"
                                        << "" << QStringList();
    }

    void recentServers() {
        QFETCH(QString, settings);
        QFETCH(QString, stored);
        // An empty column means the key is not written at all, which differs from writing an empty
        // text.
        if (!settings.isEmpty())
            Pref::box()->putText("settingsModel", settings);
        if (!stored.isEmpty())
            Pref::box()->putText("recentServers", stored);
        QStringList ids;
        for (const Vpn& vpn : HomeViewModel::_recentServers())
            ids << vpn.id;
        QTEST(ids, "shown");
    }

    // Rates are byte-per-second deltas of the two counters across the kept window. At 1000 ms,
    // (3000 − 1000) / 1 s = 2000 and (600 − 100) = 500. At 2000 ms, (7000 − 1000) / 2 s = 3000 and
    // 500 / 2 = 250.
    void trafficRates() {
        TrafficMeter meter;
        QCOMPARE(meter.rates(0), TrafficMeter::Rates());
        meter.add(1000, 100, 0);
        QCOMPARE(meter.rates(0), TrafficMeter::Rates());
        meter.add(3000, 600, 1000);
        QCOMPARE(meter.rates(1000), TrafficMeter::Rates({2000, 500}));
        meter.add(7000, 600, 2000);
        QCOMPARE(meter.rates(2000), TrafficMeter::Rates({3000, 250}));
        // Only the last three seconds count.
        meter.add(8000, 600, 4000);
        meter.add(9000, 600, 5000);
        // The window keeps snapshots from 2000 to 5000 ms: (9000 − 7000) / 3 s ≈ 666.7, rounded to
        // 667, while the second counter did not move.
        QCOMPARE(meter.rates(5000), TrafficMeter::Rates({667, 0}));
        // No news for a while: the traffic has stopped.
        QCOMPARE(meter.rates(5000 + TrafficMeter::staleMs + 1), TrafficMeter::Rates());
        // Counters that went down: a new connection.
        meter.add(500, 50, 6000);
        QCOMPARE(meter.rates(6000), TrafficMeter::Rates());
        meter.add(1500, 50, 7000);
        QCOMPARE(meter.rates(7000), TrafficMeter::Rates({1000, 0}));
        // Snapshots too close together tell nothing yet.
        TrafficMeter quick;
        // Two snapshots 100 ms apart give no rate, even though 5000 bytes arrived between them.
        quick.add(0, 0, 0);
        quick.add(5000, 0, 100);
        QCOMPARE(quick.rates(100), TrafficMeter::Rates());
    }

    void trafficTexts() {
        // Anything other than plain decimal digits, including an empty text or a minus sign, reads
        // as 0.
        QCOMPARE(TrafficMeter::parseCounter("123456789"), 123456789);
        QCOMPARE(TrafficMeter::parseCounter(""), 0);
        QCOMPARE(TrafficMeter::parseCounter("12a"), 0);
        QCOMPARE(TrafficMeter::parseCounter("-5"), 0);
        QCOMPARE(TrafficMeter::totalText(0), QString("0 B"));
        // Totals here use 1024-based units rounded to whole numbers: 1536 / 1024 = 1.5 gives "2
        // Kb", and 123456789 / 1048576 ≈ 117.7 gives "118 Mb".
        QCOMPARE(TrafficMeter::totalText(1536), QString("2 Kb"));
        QCOMPARE(TrafficMeter::totalText(123456789), QString("118 Mb"));
    }
};

// Runs without a GUI application, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestHomeLogic)
#include "tst_home_logic.moc"
