// SPDX-License-Identifier: GPL-3.0-or-later
// The chart adapters: rounded axis limits, the axis that follows the data, the series
// that keeps its points in ascending x.
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

#include "gui/chart/axis_limits.h"
#include "gui/chart/buffered_series.h"
#include "gui/chart/following_axis.h"
#include "qt_test_registry.h"

namespace modal::test {

class WindowChartPartsTest : public QObject {
    Q_OBJECT

  private slots:
    // Limits, tick counts and the power of ten the axis counts in: min and max are the
    // numbers the axis shows.
    void niceLimits_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("exponent");
        QTest::newRow("scan range") << 0.4 << 2.9999993 << 0.0 << 3.0 << 4 << 0;
        QTest::newRow("unit") << 0.0 << 1.0 << 0.0 << 1.0 << 6 << 0;
        QTest::newRow("small e values") << 1.861 << 2.7 << 1.8 << 2.8 << 6 << 0;
        QTest::newRow("negative") << -7.0 << 2.0 << -8.0 << 2.0 << 6 << 0;
        QTest::newRow("one value") << 2.0 << 2.0 << 1.0 << 3.0 << 5 << 0;
        QTest::newRow("zero only") << 0.0 << 0.0 << -1.0 << 1.0 << 5 << 0;
        QTest::newRow("emin start value")
            << 9999999827968.0 << 9999999827968.0 << 8.5 << 11.0 << 6 << 12;
        QTest::newRow("huge span") << 0.0 << 3.4e38 << 0.0 << 4.0 << 5 << 38;
        QTest::newRow("tiny") << 1e-7 << 3e-7 << 1.0 << 3.0 << 5 << -7;
        QTest::newRow("tiny e of x1=1e-16") << 1.8e-16 << 8.1e-16 << 0.0 << 10.0 << 6 << -16;
        QTest::newRow("tiny negative") << -4.2e-30 << -1e-30 << -5.0 << -1.0 << 5 << -30;
        QTest::newRow("reversed") << 1.0 << 0.0 << 0.0 << 1.0 << 6 << 0;
    }
    void niceLimits() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, ticks);
        QFETCH(int, exponent);
        const AxisLimits limits = NiceLimits(low, high);
        QCOMPARE(limits.min, min);
        QCOMPARE(limits.max, max);
        QCOMPARE(limits.tickCount, ticks);
        QCOMPARE(limits.exponent, exponent);
        QVERIFY(limits.min <= ToShown(std::fmin(low, high), exponent));
        QVERIFY(limits.max >= ToShown(std::fmax(low, high), exponent));
    }

    void niceLimitsAlwaysEncloseAndStayRound() {
        // Values as a scan produces them: single-precision steps of 0.1 from 0.4.
        float value = 0.4f;
        for (int i = 0; i < 300; ++i, value += 0.1f) {
            const AxisLimits limits = NiceLimits(0.4f, value);
            QVERIFY(limits.min <= 0.4f);
            QVERIFY(limits.max >= value);
            QVERIFY(limits.tickCount >= 3 && limits.tickCount <= 8);
        }
    }

    // The margin keeps every value strictly inside, off the frame, by at least 3% of the
    // span; a positive curve's axis stops at zero. min and max as the axis shows them.
    void paddedLimits_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("exponent");
        QTest::newRow("u0 on the rounded top") << 0.5 << 2.0 << 0.0 << 2.5 << 0;
        QTest::newRow("unit") << 0.0 << 1.0 << -0.25 << 1.25 << 0;
        QTest::newRow("e of the example") << 1.861 << 8.03 << 0.0 << 10.0 << 0;
        QTest::newRow("small positive low end") << 0.1 << 4.2 << 0.0 << 5.0 << 0;
        QTest::newRow("negative") << -7.0 << 2.0 << -8.0 << 4.0 << 0;
        QTest::newRow("one value") << 2.0 << 2.0 << 1.0 << 3.0 << 0;
        QTest::newRow("huge span") << 0.0 << 3.4e38 << -1.0 << 4.0 << 38;
        QTest::newRow("x of a degree near 0") << 0.0 << 4.2e-17 << -1.0 << 5.0 << -17;
        QTest::newRow("one tiny value") << 1e-30 << 1e-30 << 0.0 << 2.0 << -30;
    }
    void paddedLimits() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, exponent);
        const AxisLimits limits = PaddedLimits(low, high);
        QCOMPARE(limits.min, min);
        QCOMPARE(limits.max, max);
        QCOMPARE(limits.exponent, exponent);
        const double lowest = FromShown(limits.min, exponent);
        const double highest = FromShown(limits.max, exponent);
        const double margin = (high - low) * kAxisMargin;
        QVERIFY(highest - high >= margin);
        QVERIFY(low - lowest >= margin || (low > 0 && limits.min == 0));
        QVERIFY(lowest < low && highest > high);
    }

    void heldAxisKeepsItsRangeUntilRestored() {
        QChart chart;
        auto* axis = new QValueAxis;
        chart.addAxis(axis, Qt::AlignLeft);
        axis->setRange(0, 1);
        FollowingAxis following(axis);
        following.include(1);
        following.include(2);
        following.apply();
        const AxisLimits fitted = PaddedLimits(1, 2);
        QCOMPARE(axis->min(), fitted.min);
        QCOMPARE(axis->max(), fitted.max);

        axis->setRange(1.2, 1.4);  // a zoom
        following.hold();
        following.include(50);
        following.apply();
        QCOMPARE(axis->min(), 1.2);
        QCOMPARE(axis->max(), 1.4);

        following.restore();
        QVERIFY(!following.held());
        const AxisLimits all = PaddedLimits(1, 50);
        QCOMPARE(axis->min(), all.min);
        QCOMPARE(axis->max(), all.max);
        QCOMPARE(axis->tickCount(), all.tickCount);

        // With no data since the reset, the whole view is the axis's first range.
        following.reset();
        axis->setRange(5, 6);
        following.restore();
        QCOMPARE(axis->min(), 0.0);
        QCOMPARE(axis->max(), 1.0);
    }

    void axisFollowsOnlyWhenAValueLeavesItsRange() {
        QChart chart;
        auto* axis = new QValueAxis;
        chart.addAxis(axis, Qt::AlignLeft);
        axis->setRange(0, 1);
        int rescales = 0;
        connect(axis, &QValueAxis::rangeChanged, this, [&] { ++rescales; });
        FollowingAxis following(axis);

        following.apply();  // no data: the range stays
        QCOMPARE(rescales, 0);

        following.include(0.42);
        following.apply();  // first data since the reset: fitted to it
        QCOMPARE(rescales, 1);
        const double firstMax = axis->max();

        following.include(0.41);
        following.apply();  // inside: nothing happens
        QCOMPARE(rescales, 1);

        following.include(firstMax * 10);
        following.apply();  // outside: rounded limits around all values
        QCOMPARE(rescales, 2);
        QVERIFY(axis->min() <= 0.41 && axis->max() >= firstMax * 10);

        // A growing curve rescales its axis a few times, not at every point.
        following.reset();
        rescales = 0;
        for (int i = 1; i <= 5000; ++i) {
            following.include(i * 0.01);
            following.apply();
        }
        QVERIFY(rescales < 40);
        QVERIFY(axis->max() >= 50.0);
    }

    // A falling curve, as e(alfa) during a scan, never comes to lie on the axis's frame: at
    // every step its values keep the margin from both ends of the shown range.
    void growingCurveKeepsItsMarginFromTheFrame() {
        QChart chart;
        auto* axis = new QValueAxis;
        chart.addAxis(axis, Qt::AlignLeft);
        FollowingAxis following(axis);
        double low = 8.1;
        const double high = 8.1;
        for (double e = 8.1; e > 1.9; e *= 0.97) {
            low = e;
            following.include(e);
            following.apply();
            const double margin = (high - low) * kAxisMargin;
            QVERIFY2(low - axis->min() >= margin || axis->min() == 0,
                     qPrintable(QString("e=%1 on a frame at %2").arg(e).arg(axis->min())));
            QVERIFY(axis->max() - high >= margin);
        }
    }

    void seriesKeepsAscendingXAndColours() {
        QChart chart;
        auto* line = new QLineSeries;
        chart.addSeries(line);
        BufferedSeries series(line);
        series.add(1, 10, Qt::blue);
        series.add(3, 30, Qt::blue);
        series.add(3, 31, Qt::green);  // not below the last x: appended
        series.add(2, 20, Qt::red);    // goes after the last point with x <= 2
        series.add(1, 11, Qt::black);  // after the last point with x <= 1
        series.add(0, 0, Qt::yellow);  // before all
        const QList<QPointF> wanted = {{0, 0}, {1, 10}, {1, 11}, {2, 20}, {3, 30}, {3, 31}};
        QCOMPARE(series.points(), wanted);
        const QList<QColor> colours = {Qt::yellow, Qt::blue, Qt::black,
                                       Qt::red,    Qt::blue, Qt::green};
        QCOMPARE(series.colours(), colours);

        QCOMPARE(line->count(), 0);  // nothing reaches the chart before flush
        series.flush();
        QCOMPARE(line->points(), wanted);
        QCOMPARE(line->pen().color(), QColor(Qt::green));

        series.clear();
        QCOMPARE(line->count(), 0);
        QVERIFY(series.points().isEmpty());
        series.flush();  // nothing pending: stays empty
        QCOMPARE(line->count(), 0);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_chart_parts_test, modal::test::WindowChartPartsTest)
#include "window_chart_parts_test.moc"
