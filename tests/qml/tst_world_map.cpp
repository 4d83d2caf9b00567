/*
 * Checks the world dot map's pieces against fixed numbers: the land cell list, the projection that
 * places a country's marker, the pulse ring's start and end values, the dot layout with its
 * wrap-around, the vertical fade, the dot colours, and the pixels DotMapPainter actually paints.
 */
#include "dot_map_painter.h"
#include "land_mask.h"
#include "pulse_painter.h"
#include "world_map_projection.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

// The world dot map: its land mask, its projection and its two painters.
class TestWorldMap : public QObject {
    Q_OBJECT

    const QSizeF box{420, 320};

private slots:
    void landMask() {
        const std::vector<int>& cells = LandMask::cells();
        // The count, the order, the absence of duplicates and both end values together pin the
        // exact land data set.
        QCOMPARE(int(cells.size()), 2147);
        QVERIFY(std::is_sorted(cells.begin(), cells.end()));
        QVERIFY(std::adjacent_find(cells.begin(), cells.end()) == cells.end());
        QCOMPARE(cells.front(), 22);
        QCOMPARE(cells.back(), 48 * 132 + 41);
    }

    void knownCountriesSitRightOfTheCentre_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("yFraction");
        // The expected y fraction is (78 − latitude) / 134; for JP, (78 − 36.2) / 134 ≈ 0.312, and
        // for NZ at 41° south, (78 + 41) / 134 ≈ 0.888.
        QTest::newRow("JP") << "JP" << (78 - 36.2) / 134;
        // Country codes are matched without regard to case.
        QTest::newRow("lower-case jp") << "jp" << (78 - 36.2) / 134;
        QTest::newRow("US") << "US" << (78 - 39.0) / 134;
        QTest::newRow("NZ, east of the date line's wrap") << "NZ" << (78 + 41.0) / 134;
        QTest::newRow("AR") << "AR" << (78 + 34.0) / 134;
    }

    void knownCountriesSitRightOfTheCentre() {
        QFETCH(QString, code);
        QFETCH(double, yFraction);
        const auto position = WorldMap::countryPosition(code);
        QVERIFY(position);
        // When the map is centred on the country's own centre longitude, every row's marker lands
        // at 0.82 of the width.
        const QPointF p = WorldMap::markerPoint(box, *position, WorldMap::centreLongitude(code));
        QVERIFY(qAbs(p.x() - 0.82 * box.width()) < 1e-9);
        QVERIFY(qAbs(p.y() - yFraction * box.height()) < 1e-9);
    }

    void japanSitsAtAboutAThirdOfTheHeight() {
        // Projects JP's latitude and longitude directly; the y of ≈ 0.31 agrees with the 0.312
        // that markerPoint gives above.
        const QPointF p = WorldMap::_project(box, 36.2, 138.3, WorldMap::centreLongitude("JP"));
        QVERIFY(qAbs(p.x() / box.width() - 0.82) < 1e-9);
        QVERIFY(qAbs(p.y() / box.height() - 0.31) < 0.005);
    }

    void unknownCodesCentreOn105WithoutMarker() {
        // Both an empty code and an unknown one centre the map on 105° and give the pulse no
        // marker.
        for (const QString& code : {QString(), QString("ZZ")}) {
            QCOMPARE(WorldMap::centreLongitude(code), 105.0);
            PulsePainter pulse;
            pulse.setMapSize(box);
            pulse.setCountryCode(code);
            QVERIFY(!pulse.known());
        }
        // A point on the centre longitude lands at half the width: 420 / 2 = 210.
        QCOMPARE(WorldMap::_project(box, 0, 105, 105).x(), box.width() / 2);
    }

    void greatBritainUnderBothCodes() {
        PulsePainter gb;
        gb.setMapSize(box);
        gb.setCountryCode("gb");
        PulsePainter uk;
        uk.setMapSize(box);
        uk.setCountryCode("UK");
        QVERIFY(gb.known() && uk.known());
        QCOMPARE(gb.point(), uk.point());
        // The pulse item's position is its marker point moved up and left by extent, the corner of
        // a square of side 2 × extent around the point.
        QCOMPARE(gb.position(), gb.point() - QPointF(PulsePainter::extent, PulsePainter::extent));
    }

    void pulseRing() {
        // From phase 0 to phase 1 the ring grows from radius 6 to 24 and fades from 0.45 to 0.
        // Because it stays inside extent, it is never clipped.
        QCOMPARE(PulsePainter::ringRadius(0), 6.0);
        QCOMPARE(PulsePainter::ringOpacity(0), 0.45);
        QCOMPARE(PulsePainter::ringRadius(1), 24.0);
        QCOMPARE(PulsePainter::ringOpacity(1), 0.0);
        QVERIFY(PulsePainter::ringRadius(1) < PulsePainter::extent);
    }

    void dotsWrapAroundAndStayInTheBox() {
        // Includes both ends of the longitude range, where wrapping is most likely to go wrong.
        for (const double centre : {WorldMap::defaultCentre, WorldMap::centreLongitude("US"),
                                    WorldMap::centreLongitude("NZ"), -180.0, 180.0}) {
            const QList<QPointF> dots = DotMapPainter::dotCentres(box, centre);
            const double r = DotMapPainter::dotRadius(box);
            // Each of the 2147 land cells may be drawn at most three times, once for each wrapped
            // copy of the map.
            QVERIFY(dots.size() <= 3 * 2147);
            // About 190° of 360° are in view.
            QVERIFY2(dots.size() > 900 && dots.size() < 1500, qPrintable(QString::number(dots.size())));
            for (const QPointF& p : dots)
                QVERIFY(p.x() >= -r && p.x() <= box.width() + r && p.y() > 0 && p.y() < box.height());
            // The grid origin lies in (−longitudeSpan, 0], so the first copy of the grid starts at
            // or before the left edge.
            QVERIFY(WorldMap::gridOriginX(box, centre) <= 0);
            QVERIFY(WorldMap::gridOriginX(box, centre) > -WorldMap::longitudeSpan(box));
        }
    }

    void verticalFade() {
        // Both edges are fully faded. The top reaches full strength by 12 of 100, while the bottom
        // is still only half strength 20 from its edge.
        QCOMPARE(WorldMap::fadeAt(0, 100), 0.0);
        QCOMPARE(WorldMap::fadeAt(6, 100), 0.5);
        QCOMPARE(WorldMap::fadeAt(12, 100), 1.0);
        QCOMPARE(WorldMap::fadeAt(60, 100), 1.0);
        QCOMPARE(WorldMap::fadeAt(80, 100), 0.5);
        QCOMPARE(WorldMap::fadeAt(100, 100), 0.0);
    }

    void dotColours() {
        QCOMPARE(DotMapPainter::dotColor(true).rgb(), QColor(0x4A6796).rgb());
        QCOMPARE(DotMapPainter::dotColor(true).alphaF(), 0.75f);
        QCOMPARE(DotMapPainter::dotColor(false).rgb(), QColor(0x8EA8CF).rgb());
        QCOMPARE(DotMapPainter::dotColor(false).alphaF(), 0.6f);
    }

    // The painted dots carry the fade: none along the edges, full colour in the middle band.
    void paintedDotsFade() {
        DotMapPainter painter;
        painter.setSize(box);
        QImage image(box.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(&p);
        p.end();
        int strongest = 0;
        int strongestAtTheBottom = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Scans rows from 20 % to 50 % of the height, 64 to 159 in a 320-high box, inside the
            // unfaded band.
            for (int y = int(box.height() * 0.2); y < int(box.height() * 0.5); ++y)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
            strongestAtTheBottom =
                std::max(strongestAtTheBottom, qAlpha(image.pixel(x, int(box.height()) - 1)));
        }
        QCOMPARE(strongestAtTheBottom, 0);
        // Both dot alphas, 0.75 × 255 ≈ 191 and 0.6 × 255 ≈ 153, clear 140, so a faded band would
        // fail this check.
        QVERIFY2(strongest > 140, qPrintable(QString::number(strongest)));
    }
};

QTEST_MAIN(TestWorldMap)
#include "tst_world_map.moc"
