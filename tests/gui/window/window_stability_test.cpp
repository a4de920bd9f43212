// SPDX-License-Identifier: GPL-3.0-or-later
// The "Устойчивость" tab of a robust scan: no tabs (and the window's old layout) without the
// Robust section, the tabs after a robust scan, the stability chart holding each degree's
// nominal and worst Ms and margins as the scan computes them, the Msmax line only with a
// limit, gaps where a value has no number, and the read-out at a degree.
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/chart/chart_tip.h"
#include "gui/chart/stability_chart.h"
#include "gui/window/scan_tabs.h"
#include "gui/window/window_layout.h"
#include "model/gains.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "synthesis/robust/worst_case.h"
#include "support/example_text.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// The example scanning four degrees, 1.0 to 1.6: the last one's worst Ms is far above its
// nominal one.
std::string ShortScan() {
    std::string text = testing::kExampleText;
    const std::string range = "alfa1=0.4\nalfa2=3\nalfastep=0.1\n";
    text.replace(text.find(range), range.size(), "alfa1=1\nalfa2=1.7\nalfastep=0.2\n");
    return text;
}

const std::string kShortScan = ShortScan();
const std::string kRobustShortScan = kShortScan + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n";
const std::string kShortScanNoLimit = kShortScan + "[Robust]\ndKu=10\ndpart=20\n";

constexpr double kNoMargin = std::numeric_limits<double>::quiet_NaN();
constexpr double kUnstablePeak = std::numeric_limits<double>::infinity();

// The window's place for the charts now.
QRect ChartPlace(const MainWindow& window) {
    return LayOutWindow(window.clientArea->size()).chart;
}

// What the stability chart should hold for the scan of `file`: each plotted degree's nominal
// margins and worst case, computed here one degree at a time.
std::vector<DegreeStability> ExpectedStability(const std::filesystem::path& file) {
    ModelState state;
    RecordingHost core;
    ScanStabilityDegrees(state, ParameterSource{file, '.'}, core);
    std::vector<DegreeStability> expected;
    for (const RecordingHost::Point& point : core.pointsOf(SeriesPosition::Error)) {
        const float alfa = static_cast<float>(point.x);
        const Gains gains = GainsFor(state, alfa);
        const MarginsAndPoles loop = AnalyzeLoop(state, gains);
        expected.push_back(StabilityOf(alfa, loop, ComputeWorstCase(state, gains, &loop)));
    }
    return expected;
}

bool SameOrBothNan(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The limit's line series, which only names the line in the legend, is shown (and with it its
// legend marker).
bool LimitInLegend(const StabilityChart& chart) {
    for (QAbstractSeries* series : chart.chart()->series()) {
        if (series->name() == QStringLiteral("Msmax")) return series->isVisible();
    }
    return false;
}

// The points of a path where a curve starts afresh (after a gap).
int CurveStarts(const QPainterPath& path) {
    int starts = 0;
    for (int i = 0; i < path.elementCount(); ++i) starts += path.elementAt(i).isMoveTo();
    return starts;
}

}  // namespace

class WindowStabilityTest : public QObject {
    Q_OBJECT

  private slots:
    void noTabsWithoutTheRobustSection_data() {
        QTest::addColumn<QString>("robust");
        QTest::newRow("no section") << QString();
        QTest::newRow("every key 0")
            << QStringLiteral("[Robust]\nMsmax=0\ndKu=0\nda2=0\nda1=0\ndpart=0\n");
    }
    void noTabsWithoutTheRobustSection() {
        QFETCH(QString, robust);
        QTemporaryDir folder;
        const std::string text = kShortScan + robust.toStdString();
        TestWindow made = MakeWindow(WriteFile(folder, "p.txt", text.c_str()));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(!window.scanTabs().shown());
        QVERIFY(!window.findChild<QTabBar*>());
        QVERIFY(!window.findChild<QChartView*>(QStringLiteral("StabilityChart")));
        QVERIFY(window.chartView->isVisible());
        QCOMPARE(window.chartView->geometry(), ChartPlace(window));
    }

    void robustScanAddsTheStabilityTab() {
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", kRobustShortScan.c_str());
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const QSize size = window.size();
        QVERIFY(RunScan(window));
        QVERIFY(made.boxes->errors.isEmpty());

        const ScanTabs& tabs = window.scanTabs();
        QVERIFY(tabs.shown());
        QTabBar* bar = tabs.bar();
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->tabText(0), QStringLiteral("Оптимум"));
        QCOMPARE(bar->tabText(1), QStringLiteral("Устойчивость"));
        QCOMPARE(bar->currentIndex(), 0);
        // The window keeps its size; the tab bar takes its height from the chart's place.
        QCOMPARE(window.size(), size);
        const QRect place = ChartPlace(window);
        QCOMPARE(bar->geometry().top(), place.top());
        QCOMPARE(window.chartView->geometry(), place.adjusted(0, bar->height(), 0, 0));
        QVERIFY(window.chartView->isVisible());

        StabilityChart& stability = *tabs.stability();
        QVERIFY(!stability.view()->isVisible());
        const std::vector<DegreeStability> expected = ExpectedStability(file);
        QCOMPARE(expected.size(), std::size_t{4});
        const std::vector<DegreeStability>& held = stability.degrees();
        QCOMPARE(held.size(), expected.size());
        for (std::size_t i = 0; i < held.size(); ++i) {
            QCOMPARE(held[i].alfa, expected[i].alfa);
            QVERIFY(SameOrBothNan(held[i].ms, expected[i].ms));
            QVERIFY(SameOrBothNan(held[i].msWorst, expected[i].msWorst));
            QVERIFY(SameOrBothNan(held[i].phaseMarginDeg, expected[i].phaseMarginDeg));
            QVERIFY(SameOrBothNan(held[i].delayMargin, expected[i].delayMargin));
        }
        // The example's degree 1.6: a nominal Ms about 4.5, a worst one many times that.
        QVERIFY(held.back().ms > 4 && held.back().ms < 5);
        QVERIFY(held.back().msWorst > 20 && std::isfinite(held.back().msWorst));
        QVERIFY(held.back().phaseMarginDeg > 0 && held.back().delayMargin > 0);
        QCOMPARE(stability.msmax(), 2.5);
        QVERIFY(LimitInLegend(stability));

        bar->setCurrentIndex(1);
        QVERIFY(stability.view()->isVisible());
        QVERIFY(!window.chartView->isVisible());
        QCOMPARE(stability.view()->geometry(), window.chartView->geometry());
        MODAL_TRY_VERIFY(!stability.chart()->plotArea().isEmpty());
        const QRectF area = stability.chart()->plotArea();
        const QPainterPath limit = stability.msmaxPath();
        QCOMPARE(limit.elementCount(), 2);
        QCOMPARE(limit.elementAt(0).x, area.left());
        QCOMPARE(limit.elementAt(1).x, area.right());
        QVERIFY(area.contains(QPointF(area.center().x(), limit.elementAt(0).y)));
        QCOMPARE(stability.msPath().elementCount(), 4);
        QCOMPARE(stability.msWorstPath().elementCount(), 4);
        QCOMPARE(stability.phaseMarginPath().elementCount(), 4);
        QCOMPARE(stability.delayMarginPath().elementCount(), 4);

        // The read-out at the last degree's point of the worst Ms.
        const QPointF point = stability.msWorstPath().currentPosition();
        QChartView& view = *stability.view();
        const QPoint atPoint = view.mapFromScene(stability.chart()->mapToScene(point));
        stability.tip().showAt(atPoint);
        QVERIFY(stability.tip().shown());
        QCOMPARE(stability.tip().text(), StabilityReadoutText(held.back()));
        QVERIFY(stability.tip().text().startsWith(QStringLiteral("alfa=1.600  Ms=4.")));

        // A plain scan takes the tabs away and gives the scan chart its whole place back.
        WriteFile(folder, "p.txt", kShortScan.c_str());
        QVERIFY(RunScan(window));
        QVERIFY(!tabs.shown());
        QVERIFY(!bar->isVisible());
        QVERIFY(!stability.view()->isVisible());
        QVERIFY(window.chartView->isVisible());
        QCOMPARE(window.chartView->geometry(), ChartPlace(window));
        QVERIFY(stability.degrees().empty());
    }

    void limitLineOnlyWithMsmax() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(WriteFile(folder, "p.txt", kShortScanNoLimit.c_str()));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        const ScanTabs& tabs = window.scanTabs();
        QVERIFY(tabs.shown());
        StabilityChart& stability = *tabs.stability();
        QCOMPARE(stability.degrees().size(), std::size_t{4});
        QCOMPARE(stability.msmax(), 0.0);
        tabs.bar()->setCurrentIndex(1);
        MODAL_TRY_VERIFY(!stability.chart()->plotArea().isEmpty());
        QVERIFY(stability.msmaxPath().isEmpty());
        QVERIFY(!LimitInLegend(stability));
        QVERIFY(!stability.msPath().isEmpty());
    }

    // Hand-made degrees: an unstable one in the middle leaves a gap in every curve but the
    // worst Ms's, which is infinite there too.
    void valuesWithoutNumbersAreGaps() {
        QWidget parent;
        parent.resize(700, 340);
        StabilityChart stability(&parent);
        stability.view()->resize(parent.size());
        stability.setMsmax(2);
        stability.addDegree({1.0, 1.5, 1.8, 50, 0.5});
        stability.addDegree({1.1, 1.7, 2.2, 45, 0.4});
        stability.addDegree({1.2, kUnstablePeak, kUnstablePeak, kNoMargin, kNoMargin});
        stability.addDegree({1.3, 2.1, 3.5, 30, kNoMargin});
        stability.addDegree({1.4, 2.6, 5.0, 25, 0.2});
        stability.flush();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent, kPatienceMs));
        MODAL_TRY_VERIFY(!stability.chart()->plotArea().isEmpty());
        QCOMPARE(CurveStarts(stability.msPath()), 2);
        QCOMPARE(stability.msPath().elementCount(), 4);
        QCOMPARE(CurveStarts(stability.msWorstPath()), 2);
        QCOMPARE(CurveStarts(stability.phaseMarginPath()), 2);
        QCOMPARE(CurveStarts(stability.delayMarginPath()), 2);
        QCOMPARE(stability.delayMarginPath().elementCount(), 3);
        // Every finite value lies inside the plot area.
        const QRectF area = stability.chart()->plotArea();
        for (const QPainterPath& path :
             {stability.msPath(), stability.msWorstPath(), stability.phaseMarginPath(),
              stability.delayMarginPath()}) {
            for (int i = 0; i < path.elementCount(); ++i) {
                QVERIFY(area.contains(QPointF(path.elementAt(i))));
            }
        }
    }

    void readoutText_data() {
        QTest::addColumn<double>("ms");
        QTest::addColumn<double>("worst");
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("delay");
        QTest::addColumn<QString>("text");
        QTest::newRow("every value") << 4.4901 << 77.1234 << 18.034 << 0.15604
                                     << QStringLiteral(
                                            "alfa=1.600  Ms=4.490  Ms наихудший=77.123\n"
                                            "запас по фазе 18.03°  по задержке 0.1560 сек");
        QTest::newRow("worst unstable") << 2.0 << kUnstablePeak << 40.0 << 0.3
                                        << QStringLiteral(
                                               "alfa=1.600  Ms=2.000  Ms наихудший=бесконечен\n"
                                               "запас по фазе 40.00°  по задержке 0.3000 сек");
        QTest::newRow("unstable") << kUnstablePeak << kUnstablePeak << kNoMargin << kNoMargin
                                  << QStringLiteral(
                                         "alfa=1.600  Ms=бесконечен  Ms наихудший=бесконечен\n"
                                         "запас по фазе —  по задержке —");
    }
    void readoutText() {
        QFETCH(double, ms);
        QFETCH(double, worst);
        QFETCH(double, phase);
        QFETCH(double, delay);
        QFETCH(QString, text);
        QCOMPARE(StabilityReadoutText({double(1.6f), ms, worst, phase, delay}), text);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_stability_test, modal::test::WindowStabilityTest)
#include "window_stability_test.moc"
