// SPDX-License-Identifier: GPL-3.0-or-later
// "Уточнять оптимум": the context menu's checkable item that refines the optimum after the
// window's scans: the two log lines, the labelled marker of the refined alfaопт, the
// response window following it, and Esc, "Остановить расчет" and a close stopping the
// refinement like the scan.
#include <QAction>
#include <QChartView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/chart/chart_markers.h"
#include "gui/chart/scan_chart.h"
#include "gui/response/response_window.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "support/example_text.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// Three degrees whose runs take 12 million steps, too fine to settle before tfinite (a run
// that settles ends at once): the refinement takes minutes, the scan seconds.
const char* const kLongRuns =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=1.5\nalfa2=1.75\nalfastep=0.1\n[Model]\nfactor=200000\ntfinite=30\n";

const char* const kRefineSummaryEnd =
    "Для оптимальной степени устойчивости alfaопт=1.60000 Ke=2.04800 b2=0.4394531250 "
    "b1=1.6308591366";
// The same for the long runs, whose 1.6 is alfa1 + alfastep rather than 0.4 + 12 steps.
const char* const kLongSummaryEnd =
    "Для оптимальной степени устойчивости alfaопт=1.60000 Ke=2.04800 b2=0.4394531250 "
    "b1=1.6308593750";
const char* const kRefinedLine =
    "Уточненный оптимум: alfa*=1.685495 e=1.859620, alfa**=1.587401 max(u)=2.000000, значит "
    "alfaопт=1.587401";
const char* const kRefinedGains =
    "Для уточненной степени устойчивости alfaопт=1.587401 Ke=2.00000 b2=0.4405507743 "
    "b1=1.6398816109";

}  // namespace

enum class StopWay { Esc, MenuItem, Close };

}  // namespace modal::test

Q_DECLARE_METATYPE(modal::test::StopWay)

namespace modal::test {

class WindowRefineTest : public QObject {
    Q_OBJECT

  private slots:
    void isACheckableItemNextToTheExactCheckOffAtStart() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(WriteFile(folder, "example.txt", testing::kExampleText));
        MainWindow& window = *made.window;
        QCOMPARE(window.findChild<QAction*>("RefineOptimumAction"), window.refineOptimumAction);
        const QList<QAction*> items = window.chartMenu->actions();
        QCOMPARE(items.indexOf(window.refineOptimumAction),
                 items.indexOf(window.exactDelayAction) + 1);
        QCOMPARE(window.refineOptimumAction->text().remove(QLatin1Char('&')),
                 QString("Уточнять оптимум"));
        QVERIFY(window.refineOptimumAction->isCheckable());
        QVERIFY(!window.refineOptimumAction->isChecked());
    }

    void aScanRefinesLogsMarksAndTheResponseFollows() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(WriteFile(folder, "example.txt", testing::kExampleText));
        MainWindow& window = *made.window;
        QVERIFY(RunScan(window));
        const QStringList plain = LogLines(window);
        QVERIFY(plain.last().startsWith(QString::fromUtf8(kRefineSummaryEnd)));
        // The response window opens on the scan's optimum.
        const float scanOptimum = float(window.scanChart().markers()->markers().at(0).alfa);
        window.chartTools().showResponseAction->trigger();
        ResponseWindow* response = window.chartTools().responseWindow();
        QVERIFY(response);
        QCOMPARE(response->degree(), std::optional<float>(scanOptimum));

        window.refineOptimumAction->setChecked(true);
        QVERIFY(RunScan(window));
        QVERIFY(made.boxes->errors.isEmpty());
        const QStringList lines = LogLines(window);
        QCOMPARE(lines.mid(plain.size()), (plain + QStringList{QString::fromUtf8(kRefinedLine),
                                                               QString::fromUtf8(kRefinedGains)}));

        // The refined alfaопт has its own heavy, labelled line beside the scan's markers.
        const std::vector<DegreeMarker>& markers = window.scanChart().markers()->markers();
        QCOMPARE(markers.size(), std::size_t(3));
        QCOMPARE(markers[0].label, QString::fromUtf8("alfaопт=alfa**=1.600"));
        QCOMPARE(markers[2].label, QString::fromUtf8("alfaопт уточн.=1.587"));
        QCOMPARE(markers[2].alfa, double(1.587401f));
        QVERIFY(markers[2].strong);
        QCOMPARE(window.scanChart().markers()->placedMarkers().size(), std::size_t(3));

        // The open response window follows the refined optimum.
        QCOMPARE(response->degree(), std::optional<float>(1.587401f));
        QCOMPARE(response->windowTitle(), QString::fromUtf8("Переходный процесс при alfa=1.587"));

        // Unchecked again, the next scan is the plain one.
        window.refineOptimumAction->setChecked(false);
        QVERIFY(RunScan(window));
        QCOMPARE(LogLines(window).mid(lines.size()), plain);
        QCOMPARE(window.scanChart().markers()->markers().size(), std::size_t(2));
        QCOMPARE(response->degree(), std::optional<float>(scanOptimum));
    }

    void aStopEndsTheRefinementAndKeepsTheScansLines_data() {
        QTest::addColumn<StopWay>("way");
        QTest::newRow("Esc") << StopWay::Esc;
        QTest::newRow("context menu item") << StopWay::MenuItem;
        QTest::newRow("close") << StopWay::Close;
    }
    void aStopEndsTheRefinementAndKeepsTheScansLines() {
        QFETCH(StopWay, way);
        QTemporaryDir folder;
        TestWindow made = MakeWindow(WriteFile(folder, "long.txt", kLongRuns));
        MainWindow& window = *made.window;
        QSignalSpy completed(&window, &MainWindow::scanCompleted);
        window.refineOptimumAction->setChecked(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList lines = LogLines(window);
                return !lines.isEmpty() && lines.last() == QString::fromUtf8(kLongSummaryEnd);
            },
            120000));
        QVERIFY(window.scanRunning());
        switch (way) {
            case StopWay::Esc:
                window.logView->setFocus();
                QTest::keyClick(window.logView, Qt::Key_Escape);
                break;
            case StopWay::MenuItem:
                QVERIFY(window.stopScanAction->isVisible());
                window.stopScanAction->trigger();
                break;
            case StopWay::Close:
                // The close does not wait for the refinement's runs either.
                QVERIFY(window.close());
                QVERIFY(!window.scanRunning());
                break;
        }
        QVERIFY(WaitForScanEnd(window));

        const QStringList lines = LogLines(window);
        QCOMPARE(lines.at(lines.size() - 2), QString::fromUtf8(kLongSummaryEnd));
        // The degree under way: one of the refinement's, between the scan's degrees.
        const float stoppedAt = window.modelState().alfa;
        QVERIFY2(stoppedAt > 1.5f && stoppedAt < 1.7f, qPrintable(QString::number(stoppedAt)));
        QCOMPARE(lines.last(),
                 QString::asprintf("Расчет остановлен пользователем при alfa=%.3f", stoppedAt));
        QCOMPARE(completed.count(), 0);
        QVERIFY(window.scanChart().markers()->markers().empty());
        QVERIFY(made.boxes->errors.isEmpty());
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_refine_test, modal::test::WindowRefineTest)
#include "window_refine_test.moc"
