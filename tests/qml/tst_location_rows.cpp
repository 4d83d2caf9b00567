// The rows of the locations tab's pages: grouping by the exact region code, listing order,
// collapsing and expanding, and the China page.
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "models/location_rows.h"
#include "models/region_groups.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Names default to the code when none are given; the china flag marks a China node whatever its
// code.
Vpn server(const QString& id, const QString& code, const QString& names = {}, bool china = false) {
    Vpn vpn;
    vpn.id = id;
    vpn.countryCode = code;
    vpn.countryNames = names.isEmpty() ? code : names;
    vpn.isChina = china;
    return vpn;
}

// "header:CODE" or "server:ID" per row.
QStringList describe(const LocationRows& rows) {
    // Turns the whole listing into one list of strings, so its order is checked in a single
    // comparison.
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex index = rows.index(row);
        // Header rows are identified by their code, other rows by their server's id.
        if (index.data(LocationRows::KindRole).toString() == "header")
            out << "header:" + index.data(LocationRows::CodeRole).toString();
        else
            out << "server:" + index.data(LocationRows::VpnRole).value<Vpn>().id;
    }
    return out;
}

} // namespace

class TestLocationRows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // SG ×2, us, US ×2, HK (China node by code), TW marked China, JP, de.
    const VpnList m_catalogue = {
        server("1", "SG"),
        server("2", "us", "United States East"),
        server("3", "US"),
        server("4", "HK"),
        server("5", "TW", "China Relay", true),
        server("6", "SG"),
        server("7", "JP"),
        server("8", "US"),
        server("9", "de", "Germany Berlin"),
    };

private slots:
    // The store lives in a temporary directory that disappears with the fixture.
    void initTestCase() { QVERIFY(Pref::initializeStore(m_dir.path())); }
    // English, because the tests compare display names.
    void init() { AppTranslations::setLocale(QStringLiteral("en")); }

    void groupsByExactCodeInListingOrder() {
        const QList<RegionGroup> groups = groupByRegion(m_catalogue);
        QStringList codes;
        for (const RegionGroup& group : groups)
            codes << group.code + "=" + QString::number(group.servers.size());
        // JP, then both spellings of US (priority on the upper-cased code; more servers first),
        // then by count and code.
        QCOMPARE(codes, QStringList({"JP=1", "US=2", "us=1", "SG=2", "HK=1", "TW=1", "de=1"}));
        // servers holds indexes into the catalogue, in catalogue order: positions 2 and 7, ids 3
        // and 8.
        QCOMPARE(m_catalogue.at(groups.at(1).servers.at(0)).id, QString("3"));
        QCOMPARE(m_catalogue.at(groups.at(1).servers.at(1)).id, QString("8"));
        // Only what the filter lets through.
        const QList<RegionGroup> some =
            groupByRegion(m_catalogue, [](const Vpn& vpn) { return vpn.id != "7"; });
        QCOMPARE(some.first().code, QString("US"));
    }

    void proxyPageStartsCollapsedWithoutChinaNodes() {
        LocationRows rows;
        // The tester checks the model's consistency after every change and reports through QtTest.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setServers(m_catalogue);
        QCOMPARE(describe(rows),
                 QStringList({"header:JP", "header:US", "header:us", "header:SG", "header:de"}));
        // Seven is the nine catalogue servers minus the two China nodes.
        QCOMPARE(rows.serverCount(), 7);
        const QModelIndex us = rows.index(2);
        // Row 2 is the "us" group. Its name is "United States" and not the server's "United States
        // East", just as "de" gives "Germany".
        QCOMPARE(us.data(LocationRows::NameRole).toString(), QString("United States"));
        QCOMPARE(us.data(LocationRows::CountRole).toInt(), 1);
        QCOMPARE(us.data(LocationRows::ExpandedRole).toBool(), false);
        QCOMPARE(rows.index(4).data(LocationRows::NameRole).toString(), QString("Germany"));
    }

    void togglingInsertsAndRemovesTheGroupsRows() {
        LocationRows rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setServers(m_catalogue);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        rows.toggle("US");
        rows.toggle("SG");
        QCOMPARE(describe(rows), QStringList({"header:JP", "header:US", "server:3", "server:8", "header:us",
                                              "header:SG", "server:1", "server:6", "header:de"}));
        // One rowsInserted per expanded group.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(rows.index(1).data(LocationRows::ExpandedRole).toBool(), true);
        QCOMPARE(rows.index(2).data(LocationRows::LastInGroupRole).toBool(), false);
        // Only the last server of an expanded group is marked last.
        QCOMPARE(rows.index(3).data(LocationRows::LastInGroupRole).toBool(), true);

        rows.toggle("US");
        QCOMPARE(describe(rows), QStringList({"header:JP", "header:US", "header:us", "header:SG", "server:1",
                                              "server:6", "header:de"}));
        // A new catalogue keeps what is expanded; an unchanged one keeps the rows as they are.
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        rows.setServers(m_catalogue);
        // An identical catalogue changes nothing, not even by a reset.
        QCOMPARE(resets.size(), 0);
        VpnList more = m_catalogue;
        more.append(server("10", "SG"));
        rows.setServers(more);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(rows.headerRow("SG"), 3);
        QCOMPARE(rows.index(3).data(LocationRows::CountRole).toInt(), 3);
        // Five headers plus SG's three servers, still expanded, make 8 rows; US stays collapsed.
        QCOMPARE(rows.rowCount(), 8);
    }

    void chinaPageListsChinaNodesInCatalogueOrder() {
        LocationRows rows;
        rows.setPage(LocationRows::China);
        rows.setServers(m_catalogue);
        // The China page lists its servers directly, with no headers, in catalogue order.
        QCOMPARE(describe(rows), QStringList({"server:4", "server:5"}));
        rows.toggle("HK");
        // Toggling has no effect on this page.
        QCOMPARE(rows.rowCount(), 2);
    }

    void namesFollowTheLanguage() {
        LocationRows rows;
        rows.setServers(m_catalogue);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        AppTranslations::setLocale(QStringLiteral("zh"));
        rows.setLanguage("zh");
        // A language change is announced with a single dataChanged.
        QCOMPARE(changed.size(), 1);
        // Row 2, the "us" group, now shows its Chinese name.
        QCOMPARE(rows.index(2).data(LocationRows::NameRole).toString(), QString("美国"));
    }
};

// The model tests need no GUI application.
QTEST_GUILESS_MAIN(TestLocationRows)
#include "tst_location_rows.moc"
