// SPDX-License-Identifier: GPL-3.0-or-later
// "Точная задержка": the context menu's checkable item that adds the exact dead-time check
// to the window's scans (exactErrorSeries, dashed, and one more log line) and to the response
// window (the exact x(t), dashed); off, the window shows what it always showed.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include "gui/response/response_window.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "support/example_text.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// Each test drives a real main window over the example parameters: scan() fills the series and the
// log, then showResponse() opens or refreshes the response window and waits for its curves. The
// item is switched between such runs, so every expectation concerns the run that follows the
// switch. kSummaryEnd begins the scan's summary line, which is last in the log when the check is
// off and second to last when it is on.
const char* const kSummaryEnd = "Для оптимальной степени устойчивости alfaопт=1.60000";
struct ExampleWindow {
    // Members are initialised in this order: the folder must exist before the constructor writes
    // example.txt into it, and window refers to what made holds. Destruction runs backwards, so
    // the folder goes last.
    QTemporaryDir folder;
    TestWindow made;
    MainWindow& window;
    ExampleWindow()
        : made(MakeWindow(WriteFile(folder, "example.txt", testing::kExampleText))),
          window(*made.window) {}
    // The recorded errors add up over the window's life, so an error box from an earlier scan
    // fails a later one too.
    bool scan() { return RunScan(window) && made.boxes->errors.isEmpty(); }
    // The degree chosen last (the scan's optimum) in the response window, computed.
    ResponseWindow* showResponse() {
        window.chartTools().showResponseAction->trigger();
        ResponseWindow* response = window.chartTools().responseWindow();
        // Waiting for a signal already sent would only end in the timeout, so the spy is set up
        // just while a computation runs. Null means either no window or no curves in time; callers
        // verify it before use.
        if (response && response->computing()) {
            QSignalSpy shown(response, &ResponseWindow::responseShown);
            if (!shown.wait(kPatienceMs)) return nullptr;
        }
        return response;
    }
};

// The tests compare the returned pointers: one shared axis object means both curves are read on
// one scale.
QValueAxis* VerticalAxisOf(QLineSeries* series) {
    for (QAbstractAxis* axis : series->attachedAxes()) {
        if (axis->orientation() == Qt::Vertical) return qobject_cast<QValueAxis*>(axis);
    }
    return nullptr;
}

}  // namespace

class WindowExactDelayTest : public QObject {
    Q_OBJECT

  private slots:
    void isACheckableItemOfTheContextMenuOffAtStart() {
        ExampleWindow example;
        MainWindow& window = example.window;
        QCOMPARE(window.findChild<QAction*>("ExactDelayAction"), window.exactDelayAction);
        QVERIFY(window.chartMenu->actions().contains(window.exactDelayAction));
        QCOMPARE(window.exactDelayAction->text().remove(QLatin1Char('&')),
                 QString("Точная задержка"));
        QVERIFY(window.exactDelayAction->isCheckable());
        QVERIFY(!window.exactDelayAction->isChecked());
        QVERIFY(window.exactDelayAction->isVisible());
    }

    void offTheScanLeavesSeries4Empty() {
        ExampleWindow example;
        QVERIFY(example.scan());
        QCOMPARE(example.window.exactErrorSeries->count(), 0);
        // Shows that the scan did draw, so the empty exact curve is not just the result of an
        // empty scan.
        QVERIFY(example.window.errorSeries->count() > 0);
        QVERIFY(LogLines(example.window).last().startsWith(QString::fromUtf8(kSummaryEnd)));
    }

    void onTheScanFillsSeries4DashedAndLogsTheLine() {
        ExampleWindow example;
        MainWindow& window = example.window;
        window.exactDelayAction->setChecked(true);
        QVERIFY(example.scan());
        // 0.4 to 1.8: 1.9's check is abandoned and draws nothing.
        QCOMPARE(window.exactErrorSeries->count(), 15);
        // The loop is bounded by the exact curve, the one cut short, and pairs the points by
        // index.
        for (int i = 0; i < window.exactErrorSeries->count(); ++i) {
            QCOMPARE(window.exactErrorSeries->at(i).x(), window.errorSeries->at(i).x());
        }
        // Fifteen points from 0.4 to 1.8 lie 0.1 apart, so index 12 is 0.4 + 12 * 0.1 = 1.6, the
        // optimum named in the summary line.
        QVERIFY(qAbs(window.exactErrorSeries->at(12).y() - 1.968) < 0.005);
        QCOMPARE(window.exactErrorSeries->pen().style(), Qt::DashLine);
        QCOMPARE(window.exactErrorSeries->color(), QColor(0, 0, 255));
        QCOMPARE(VerticalAxisOf(window.exactErrorSeries), VerticalAxisOf(window.errorSeries));
        const QStringList log = LogLines(window);
        QCOMPARE(log.last(), QString::fromUtf8(testing::kExampleExactDelayLine));
        QVERIFY(log.at(log.size() - 2).startsWith(QString::fromUtf8(kSummaryEnd)));

        // Unchecked again, the next scan empties the curve and logs no such line.
        window.exactDelayAction->setChecked(false);
        QVERIFY(example.scan());
        QCOMPARE(window.exactErrorSeries->count(), 0);
        // The dash must go along with the points, or the series would keep the look of the exact
        // check.
        QCOMPARE(window.exactErrorSeries->pen().style(), Qt::SolidLine);
        QVERIFY(LogLines(window).last().startsWith(QString::fromUtf8(kSummaryEnd)));
    }

    void theResponseWindowDrawsTheExactCurveDashedWhenOn() {
        ExampleWindow example;
        MainWindow& window = example.window;
        QVERIFY(example.scan());
        ResponseWindow* response = example.showResponse();
        QVERIFY(response);
        // Taken once and read again after two more showResponse() calls, so the test relies on the
        // response window keeping the same chart parts.
        const ResponseChartParts& parts = response->chart();
        QVERIFY(!parts.chart->series().contains(parts.xExact));
        QVERIFY(!response->statusText().contains("С точной задержкой"));

        // No new scan is run here: showing the response again is enough to bring in the exact
        // curve.
        window.exactDelayAction->setChecked(true);
        response = example.showResponse();
        QVERIFY(response);
        QVERIFY(parts.chart->series().contains(parts.xExact));
        QVERIFY(parts.xExact->count() > 100);
        QCOMPARE(parts.xExact->pen().style(), Qt::DashLine);
        QCOMPARE(parts.xExact->color(), parts.x->color());
        QCOMPARE(VerticalAxisOf(parts.xExact), VerticalAxisOf(parts.x));
        // Both start at rest and end near the set point.
        QCOMPARE(parts.xExact->at(0).y(), 0.0);
        QVERIFY(qAbs(parts.xExact->at(parts.xExact->count() - 1).y() - 1) < 0.01);
        // The same 1.968 as the scan's point at 1.6, since the response is computed for the scan's
        // optimum. The leading line break checks that it starts a line of its own.
        QVERIFY2(response->statusText().contains("\nС точной задержкой: e=1.968, "),
                 qPrintable(response->statusText()));

        window.exactDelayAction->setChecked(false);
        response = example.showResponse();
        QVERIFY(!parts.chart->series().contains(parts.xExact));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_exact_delay_test, modal::test::WindowExactDelayTest)
#include "window_exact_delay_test.moc"
