// SPDX-License-Identifier: GPL-3.0-or-later
// The scan chart hands the Qt series only the points its pixel columns can show, and thins
// them afresh when the plot area's width or the x range changes.
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QWidget>
#include <QtTest>
#include <cmath>

#include "gui/chart/chart_setup.h"
#include "gui/chart/scan_chart.h"
#include "patient_waits.h"
#include "qt_test_registry.h"

namespace modal::test {
namespace {

constexpr int kPoints = 100000;

// A noisy curve over alfa from 1 to 2, as a long scan gives it.
double curve(int i) {
    return std::sin(i * 1e-3) + ((i * 7919) % 101) * 0.01;
}

// The window's chart at its classic size, its axes set by hand only.
struct PlainChart {
    QWidget window;
    ChartParts parts = BuildChart(&window);

    PlainChart() {
        window.resize(742, 337);
        parts.view->setGeometry(0, 0, 742, 337);
        window.show();
    }
};

// The same chart fed as a scan feeds it.
struct ShownChart : PlainChart {
    ScanChart chart{parts};
};

}  // namespace

// The same range, ticks and labels, so that only the curves can differ.
void copyAxis(const QValueAxis& from, QValueAxis& to) {
    to.setRange(from.min(), from.max());
    to.setTickType(from.tickType());
    to.setTickCount(from.tickCount());
    to.setTickAnchor(from.tickAnchor());
    to.setTickInterval(from.tickInterval());
    to.setLabelFormat(from.labelFormat());
}

class WindowChartThinningTest : public QObject {
    Q_OBJECT

  private slots:
    void seriesShowsTheThinnedPointsOfTheLayout() {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, kPatienceMs));
        for (int i = 0; i < kPoints; ++i) {
            shown.chart.addPoint(SeriesPosition::Error, 1 + i * 1e-5, curve(i));
        }
        shown.chart.flush();
        QCoreApplication::processEvents();

        const BufferedSeries& kept = shown.chart.series(SeriesPosition::Error);
        QCOMPARE(kept.points().size(), qsizetype(kPoints));
        const PixelColumns columns = shown.chart.columns();
        QVERIFY(columns.count > 100 && columns.count < 742);
        // Whole device pixels across the axis's range: at most one more on either side.
        const double pixel = (columns.xMax - columns.xMin) / columns.count;
        QVERIFY(columns.xMin <= shown.parts.bottom->min());
        QVERIFY(columns.xMin > shown.parts.bottom->min() - pixel);
        QVERIFY(columns.xMax >= shown.parts.bottom->max());
        QVERIFY(columns.xMax < shown.parts.bottom->max() + pixel);
        const QList<QPointF> drawn = shown.parts.series[0]->points();
        QCOMPARE(drawn, ThinnedPoints(kept.points(), columns));
        QVERIFY(drawn.size() <= 4 * (columns.count + 2));

        // A narrower plot area: fewer columns, thinned again from all the points.
        shown.window.resize(400, 337);
        shown.parts.view->setGeometry(0, 0, 400, 337);
        MODAL_TRY_VERIFY(shown.chart.columns().count < columns.count);
        QCOMPARE(shown.parts.series[0]->points(),
                 ThinnedPoints(kept.points(), shown.chart.columns()));

        // A wider x range (a point far to the right): the columns span more alfa.
        shown.chart.addPoint(SeriesPosition::Error, 40, 0);
        shown.chart.flush();
        QCoreApplication::processEvents();
        QVERIFY(shown.chart.columns().xMax >= 40);
        QCOMPARE(shown.parts.series[0]->points(),
                 ThinnedPoints(kept.points(), shown.chart.columns()));
    }

    // The thinned curve draws the pixels the whole one draws (drawn without antialiasing:
    // with it, a hundred segments overlaid in one pixel column draw darker than four).
    void thinnedCurveLooksLikeTheWholeOne() {
        ShownChart thinned;
        // Without a scan's handling, which would take the ranges set below for a zoom.
        PlainChart whole;
        QVERIFY(QTest::qWaitForWindowExposed(&thinned.window, kPatienceMs));
        QVERIFY(QTest::qWaitForWindowExposed(&whole.window, kPatienceMs));
        whole.parts.view->setRenderHint(QPainter::Antialiasing, false);
        thinned.parts.view->setRenderHint(QPainter::Antialiasing, false);
        QList<QPointF> all;
        for (int i = 0; i < kPoints; ++i) {
            thinned.chart.addPoint(SeriesPosition::Error, 1 + i * 1e-5, curve(i));
            all.append(QPointF(1 + i * 1e-5, curve(i)));
        }
        thinned.chart.flush();
        QCoreApplication::processEvents();
        // The same axes, all the points.
        copyAxis(*thinned.parts.bottom, *whole.parts.bottom);
        copyAxis(*thinned.parts.left, *whole.parts.left);
        whole.parts.series[0]->replace(all);
        whole.parts.series[0]->setColor(QColor(0, 0, 255));
        thinned.parts.series[0]->setColor(QColor(0, 0, 255));
        QCoreApplication::processEvents();
        QCOMPARE(whole.parts.chart->plotArea(), thinned.parts.chart->plotArea());
        QVERIFY(thinned.parts.series[0]->count() < 4 * 742);

        const QImage a = thinned.parts.view->grab().toImage();
        const QImage b = whole.parts.view->grab().toImage();
        QCOMPARE(a.size(), b.size());
        int differing = 0, curvePixels = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
                if (b.pixelColor(x, y) == QColor(0, 0, 255)) ++curvePixels;
            }
        }
        QVERIFY(curvePixels > 10000);
        // Rounding puts a point right on a pixel's edge now and then into the pixel beside.
        QVERIFY2(differing * 1000 < curvePixels,
                 qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(curvePixels)));
    }

    void fewPointsAreShownAsTheyAre() {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, kPatienceMs));
        for (int i = 0; i < 50; ++i) {
            shown.chart.addPoint(SeriesPosition::Limit, i, i % 7);
        }
        shown.chart.flush();
        QCOMPARE(shown.parts.series[2]->points(),
                 shown.chart.series(SeriesPosition::Limit).points());
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_chart_thinning_test, modal::test::WindowChartThinningTest)
#include "window_chart_thinning_test.moc"
