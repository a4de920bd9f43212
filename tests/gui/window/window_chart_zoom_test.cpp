// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a point's values under the pointer, zooming with a rubber band and showing the
// whole chart again.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <QtTest>

#include "gui/chart/chart_setup.h"
#include "gui/chart/scan_chart.h"
#include "gui/window/tools/chart_readout.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// A snapshot of the limits of the bottom, left and right axes, taken before and after an action to
// see whether the view moved.
struct Ranges {
    double xMin, xMax, leftMin, leftMax, rightMin, rightMax;
    // Compares the six doubles exactly, so "unchanged" and "restored" mean the very same limits
    // and not nearly the same ones.
    friend bool operator==(const Ranges&, const Ranges&) = default;
};

// For a chart built without a window. Fills the fields in the same order as the overload for a
// window.
Ranges RangesOf(const ChartParts& parts) {
    return {parts.bottom->min(), parts.bottom->max(), parts.left->min(),
            parts.left->max(),   parts.right->min(),  parts.right->max()};
}

// The left axis is found through the e series and the right one through the control peaks, as each
// series has its own vertical axis.
Ranges RangesOf(const MainWindow& window) {
    const QValueAxis* bottom = AxisAt(window.errorSeries, Qt::AlignBottom);
    const QValueAxis* left = AxisAt(window.errorSeries, Qt::AlignLeft);
    const QValueAxis* right = AxisAt(window.controlPeakSeries, Qt::AlignRight);
    return {bottom->min(), bottom->max(), left->min(), left->max(), right->min(), right->max()};
}

// Where a point of `series` shows in the chart view's viewport.
QPoint OnViewport(const MainWindow& window, QLineSeries* series, QPointF value) {
    QChart* chart = window.chartView->chart();
    // The series has to be named because the same value lies at different heights on the left and
    // the right axis.
    const QPointF inChart = chart->mapToPosition(value, series);
    // Goes from the chart to the scene and from there to the viewport. The result is in whole
    // pixels, so it can be a fraction of a pixel off the point.
    return window.chartView->mapFromScene(chart->mapToScene(inChart));
}

// `button` is the one that caused the event, `buttons` those held down after it: left and left for
// a press, none and left for a move while dragging, left and none for a release. sendEvent
// delivers at once, so the effect can be checked as soon as this returns.
void SendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Draws the rubber band from `from` to `to` with the left button.
void Drag(QWidget* viewport, QPoint from, QPoint to) {
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move on the way, as a real drag has: from (10, 20) to (110, 80) it passes (60, 50).
    SendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A shown window after the scan of small_scan.txt: degrees 1.2 to 1.9; at 1.6 the control
// level first exceeds u0.
struct Scanned {
    // Must stay above `window`: members are initialised in the order they are declared, and the
    // reference is bound to what this one holds.
    TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
    MainWindow& window = *made.window;
    // Kept apart from the construction so that the test can put the result into QVERIFY. Without a
    // true result the points must not be used.
    bool run() {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, kPatienceMs) || !RunScan(window)) return false;
        QCoreApplication::processEvents();
        // Degrees 1.2 to 1.9 in steps of 0.1 make 8 points, so index 4 is 1.6 and index 5 is 1.7.
        // The tests rely on these indexes.
        return window.errorSeries->count() == 8;
    }
    // Mouse events of a scroll area arrive at its viewport, not at the view itself.
    QWidget* viewport() const { return window.chartView->viewport(); }
};

}  // namespace

// Most of these checks drive a whole window with mouse events sent by hand; the one on arriving
// points uses ScanChart alone, so that it can feed in points of its own.
class WindowChartZoomTest : public QObject {
    Q_OBJECT

  private slots:
    void readoutNearAPoint_data() {
        QTest::addColumn<int>("series");  // 0: e, 1: the control level
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QString>("text");
        // Index 4 is the degree 1.2 + 4 * 0.1 = 1.6. Both curves give the same text, because the
        // readout shows all the values of a degree whichever point is near.
        const QString at16 = "alfa=1.600  e=1.897  max(u)=2.048";
        QTest::newRow("on the e point") << 0 << 4 << QPoint(0, 0) << at16;
        // About 4 pixels away, which still counts as on the point; the row with 25 pixels does
        // not.
        QTest::newRow("a few pixels off the e point") << 0 << 4 << QPoint(3, -3) << at16;
        QTest::newRow("on the control point") << 1 << 4 << QPoint(0, 0) << at16;
        QTest::newRow("too far from any point") << 0 << 4 << QPoint(0, 25) << QString();
        QTest::newRow("the minimum of e")
            << 0 << 5 << QPoint(-2, 1) << QString("alfa=1.700  e=1.861  max(u)=");
    }
    // Hovers at the given distance from a point, compares the text shown, then leaves the chart
    // and expects the text to go.
    void readoutNearAPoint() {
        QFETCH(int, series);
        QFETCH(int, index);
        QFETCH(QPoint, offset);
        QFETCH(QString, text);
        Scanned scanned;
        QVERIFY(scanned.run());
        QLineSeries* line =
            series == 0 ? scanned.window.errorSeries : scanned.window.controlPeakSeries;
        const QPoint at = OnViewport(scanned.window, line, line->at(index)) + offset;
        // No button is held: this is plain hovering and not the start of a rubber band.
        SendMouse(scanned.viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        const QString shown = scanned.window.chartTools().readout().text();
        // An expected text that ends at "max(u)=" leaves the control value open and is compared as
        // a beginning. The empty text of the far row takes the other branch and has to match
        // exactly.
        if (text.endsWith("max(u)=")) {
            QVERIFY2(shown.startsWith(text), qPrintable(shown));
        } else {
            QCOMPARE(shown, text);
        }
        // Leaving the chart takes it away.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(scanned.viewport(), &leave);
        // The pointer has not moved since, so the leave event alone has to clear the text.
        QVERIFY(scanned.window.chartTools().readout().text().isEmpty());
    }

    // Without a scan there is no point to be near, even with the pointer close to the middle of
    // the chart.
    void readoutNeedsAPointOnTheChart() {
        TestWindow made = MakeWindow(MissingParameterFile());
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get(), kPatienceMs));
        SendMouse(made.window->chartView->viewport(), QEvent::MouseMove, QPoint(370, 160),
                  Qt::NoButton, Qt::NoButton);
        QVERIFY(made.window->chartTools().readout().text().isEmpty());
    }

    // The rubber band zooms; a double click or "Показать весь график" shows everything
    // again; the right button (the context menu) does not zoom out.
    void rubberBandZoomsAndTheWholeChartComesBack() {
        QFETCH(int, restoreBy);
        Scanned scanned;
        QVERIFY(scanned.run());
        // Taken before the drag, as the measure for both the zoom and the way back.
        const Ranges whole = RangesOf(scanned.window);
        QLineSeries* e = scanned.window.errorSeries;
        // Index 3 is 1.5 and index 6 is 1.8. The corners lie 5 pixels outside these points across
        // and 30 pixels up and down, so the band surely encloses both; y grows downwards in the
        // viewport.
        const QPoint from = OnViewport(scanned.window, e, e->at(3)) - QPoint(5, 30);
        const QPoint to = OnViewport(scanned.window, e, e->at(6)) + QPoint(5, 30);
        Drag(scanned.viewport(), from, to);
        QVERIFY(scanned.window.scanChart().zoomed());
        const Ranges zoomed = RangesOf(scanned.window);
        // The band's degrees, its edges rounded outwards to round ticks: a part of the whole.
        QVERIFY(zoomed.xMin <= e->at(3).x() && zoomed.xMax >= e->at(6).x());
        // One side is enough, since rounding outwards may bring the other back to the limit of the
        // whole chart.
        QVERIFY(zoomed.xMin > whole.xMin || zoomed.xMax < whole.xMax);
        // The band covers about 0.3 of the 0.7 degrees scanned, some 43 percent. The limit of 75
        // percent leaves room for the rounding.
        QVERIFY(zoomed.xMax - zoomed.xMin < (whole.xMax - whole.xMin) * 0.75);
        QVERIFY(zoomed.leftMax - zoomed.leftMin < whole.leftMax - whole.leftMin);

        // QChartView by itself zooms out when the right button is released while a rubber band is
        // set. That must not happen here, as this button opens the menu.
        SendMouse(scanned.viewport(), QEvent::MouseButtonPress, from, Qt::RightButton,
                  Qt::RightButton);
        SendMouse(scanned.viewport(), QEvent::MouseButtonRelease, from, Qt::RightButton,
                  Qt::NoButton);
        QVERIFY(RangesOf(scanned.window) == zoomed);

        if (restoreBy == 0) {
            // Sent by hand, events are not combined into a double click, so the full series is
            // given: press, release, double click, release. The first pair is also a rubber band
            // of no size, which must do no harm.
            SendMouse(scanned.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton,
                      Qt::LeftButton);
            SendMouse(scanned.viewport(), QEvent::MouseButtonRelease, from, Qt::LeftButton,
                      Qt::NoButton);
            SendMouse(scanned.viewport(), QEvent::MouseButtonDblClick, from, Qt::LeftButton,
                      Qt::LeftButton);
            SendMouse(scanned.viewport(), QEvent::MouseButtonRelease, from, Qt::LeftButton,
                      Qt::NoButton);
        } else {
            scanned.window.chartTools().showAllAction->trigger();
        }
        // The limits must be exactly those from before the drag, not a new fit that comes close.
        QVERIFY(RangesOf(scanned.window) == whole);
        QVERIFY(!scanned.window.scanChart().zoomed());
        QVERIFY(scanned.made.boxes->errors.isEmpty());
    }
    void rubberBandZoomsAndTheWholeChartComesBack_data() {
        QTest::addColumn<int>("restoreBy");
        QTest::newRow("double click") << 0;
        QTest::newRow("menu item") << 1;
    }

    // While zoomed, new points neither move the axes nor escape the thinning; the whole
    // view then includes them.
    void zoomHoldsTheAxesWhilePointsArrive() {
        QWidget host;
        ChartParts parts = BuildChart(&host);
        ScanChart chart(parts);
        // The size the chart has in the window's own layout.
        host.resize(742, 337);
        parts.view->setGeometry(0, 0, 742, 337);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, kPatienceMs));
        // x runs from 1 to 2.9999 and y through about three waves between -1 and 1. With some 27
        // points for each of the 742 pixels of width, the thinning has work to do.
        for (int i = 0; i < 20000; ++i) {
            chart.addPoint(SeriesPosition::Error, 1 + i * 1e-4, std::sin(i * 1e-3));
        }
        // Points are added first and shown by flush(), so it has to come before the axes or the
        // drawn series are read.
        chart.flush();
        QCoreApplication::processEvents();

        const QRectF area = parts.chart->plotArea();
        // The second quarter of the width and the upper half of the height, so the bottom and the
        // left axis both change.
        parts.chart->zoomIn(QRectF(area.left() + area.width() / 4, area.top(), area.width() / 4,
                                   area.height() / 2));
        QVERIFY(chart.zoomed());
        const Ranges zoomed = RangesOf(parts);
        // Thinned afresh for the zoomed range: more points of it are shown.
        QCOMPARE(parts.series[0]->points(),
                 ThinnedPoints(chart.series(SeriesPosition::Error).points(), chart.columns()));
        // The columns used for thinning begin no later than the visible range, so the curve has no
        // gap at its left edge.
        QCOMPARE(chart.columns().xMin <= zoomed.xMin, true);

        // Far outside the data so far, where x stays below 3 and y within 1. An axis that followed
        // new points would visibly jump.
        chart.addPoint(SeriesPosition::Error, 10, 50);
        chart.flush();
        QVERIFY(RangesOf(parts) == zoomed);

        chart.showAll();
        QVERIFY(!chart.zoomed());
        // Strictly greater: the whole view reaches beyond the new point at x = 10, which was left
        // out of sight while zoomed.
        QVERIFY(parts.bottom->max() > 10);
        QVERIFY(parts.left->max() > 50);
        // A new scan shows its own data whole again.
        parts.chart->zoomIn(QRectF(area.center(), QSizeF(40, 40)));
        QVERIFY(chart.zoomed());
        // Has to end the zoom along with removing the points, or the next scan would be drawn in
        // the old range.
        chart.clear();
        QVERIFY(!chart.zoomed());
        chart.addPoint(SeriesPosition::Error, 100, 1);
        chart.addPoint(SeriesPosition::Error, 200, 2);
        chart.flush();
        // Both new points lie strictly inside the axis, so neither sits on its edge.
        QVERIFY(parts.bottom->min() < 100 && parts.bottom->max() > 200);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_chart_zoom_test, modal::test::WindowChartZoomTest)
#include "window_chart_zoom_test.moc"
