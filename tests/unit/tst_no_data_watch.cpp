// The watch over a connected tunnel's byte counters: no data coming back, and its end.
#include "controllers/no_data_watch.h"

#include <QTest>

class TestNoDataWatch : public QObject {
    Q_OBJECT

private slots:
    // Each report is the time in ms, then the received and sent counters, all as text. The warning
    // needs received unchanged for 20000 ms while sent keeps moving: 19999 ms is too soon and
    // 20000 ms is enough. When both counters stand still the tunnel only counts as idle.
    void reports_data() {
        QTest::addColumn<QStringList>("reports"); // "ms received sent"
        QTest::addColumn<QList<bool>>("shown");   // after each report
        QTest::addColumn<bool>("dataCameBack");

        QTest::newRow("received moves: never shown")
            << QStringList{"0 100 50", "10000 200 60", "25000 300 70"} << QList<bool>{false, false, false}
            << true;
        QTest::newRow("received stands still 20 s while sent moves: shown")
            << QStringList{"0 100 50", "19999 100 60", "20000 100 70"} << QList<bool>{false, false, true}
            << false;
        QTest::newRow("both stand still: an idle tunnel, not shown")
            << QStringList{"0 100 50", "30000 100 50"} << QList<bool>{false, false} << false;
        QTest::newRow("cleared as soon as data arrives again")
            << QStringList{"0 100 50", "21000 100 90", "22000 100 95", "23000 101 96"}
            << QList<bool>{false, true, true, false} << true;
    }
    void reports() {
        QFETCH(QStringList, reports);
        QFETCH(QList<bool>, shown);
        QFETCH(bool, dataCameBack);

        NoDataWatch watch;
        // onCounters returns true exactly when the warning flips, which is checked against the
        // state read before each report. Once the loop ends, dataCameBack tells whether received
        // grew after the warning, and restart() clears both flags.
        for (qsizetype i = 0; i < reports.size(); ++i) {
            const QStringList fields = reports.at(i).split(QLatin1Char(' '));
            const bool before = watch.noDataComingBack();
            const bool changed = watch.onCounters(fields.at(1), fields.at(2), fields.at(0).toLongLong());
            QCOMPARE(watch.noDataComingBack(), shown.at(i));
            QCOMPARE(changed, before != shown.at(i));
        }
        QCOMPARE(watch.dataCameBack(), dataCameBack);
        watch.restart();
        QVERIFY(!watch.noDataComingBack());
        QVERIFY(!watch.dataCameBack());
    }
};

QTEST_GUILESS_MAIN(TestNoDataWatch)
#include "tst_no_data_watch.moc"
