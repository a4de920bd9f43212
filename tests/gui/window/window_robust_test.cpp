// SPDX-License-Identifier: GPL-3.0-or-later
// A robust scan in the window: its lines in the log, the worst case's dashed curves over the
// scan chart (a gap where a corner was abandoned), the alfaроб marker, a plain scan after it
// that draws none of them, and "Сохранить данные…" writing the worst case's columns.
#include <QAction>
#include <QChart>
#include <QLineSeries>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/chart/scan_chart.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "posix/atomic_file.h"
#include "qt_test_registry.h"
#include "support/example_text.h"
#include "support/process_runner.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

const std::string kExample = testing::kExampleText;
const std::string kRobust = kExample + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n";

bool HasMarker(const MainWindow& window, const QString& label) {
    for (const DegreeMarker& marker : window.scanChart().markers()->markers()) {
        if (marker.label == label) return true;
    }
    return false;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The file dialog of "Сохранить данные…" answering `chosen`; the write stays the window's.
ResponseSeams ChoosingPath(QString chosen) {
    ResponseSeams seams = DesktopResponseSeams();
    seams.writeFile = [](QWidget*, const std::filesystem::path& path, const QByteArray& content) {
        WriteExportFile(path,
                        std::string_view(content.constData(), static_cast<size_t>(content.size())),
                        nullptr);
    };
    seams.chooseSavePath = [chosen](QWidget*, const QString&, const QString& filters,
                                    QString* selected) {
        *selected = filters;
        return chosen;
    };
    return seams;
}

}  // namespace

class WindowRobustTest : public QObject {
    Q_OBJECT

  private slots:
    void robustScanDrawsTheWorstCaseAndMarksItsOptimum() {
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", kRobust.c_str());
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(made.boxes->errors.isEmpty());

        ModelState state;
        RecordingHost core;
        ScanStabilityDegrees(state, ParameterSource{file, '.'}, core);
        QCOMPARE(LogLines(window), ToQStringList(core.lines));

        const WorstCaseLayer* worst = window.scanChart().worstCase();
        QVERIFY(worst);
        QVERIFY(worst->isVisible());
        const auto plotted = core.pointsOf(SeriesPosition::Error);
        QCOMPARE(worst->points().size(), plotted.size());
        for (std::size_t i = 0; i < plotted.size(); ++i) {
            QCOMPARE(worst->points()[i].alfa, plotted[i].x);
            QVERIFY(worst->points()[i].e >= plotted[i].y);
        }
        // 1.8 and 1.9 have an abandoned corner: each curve ends at the degree before them.
        QVERIFY(std::isinf(worst->points().back().e));
        std::size_t finite = 0;
        while (std::isfinite(worst->points()[finite].e)) ++finite;
        QCOMPARE(finite, plotted.size() - 2);
        QChart& chart = *window.errorSeries->chart();
        const auto& before = worst->points()[finite - 1];
        QCOMPARE(worst->errorPath().currentPosition(),
                 chart.mapToPosition(QPointF(before.alfa, before.e), window.errorSeries));
        QCOMPARE(worst->controlPath().currentPosition(),
                 chart.mapToPosition(QPointF(before.alfa, before.uMax), window.controlPeakSeries));
        QCOMPARE(worst->errorPath().elementCount(), qsizetype(finite));
        QCOMPARE(worst->controlPath().elementCount(), qsizetype(finite));
        QVERIFY(HasMarker(window, "alfaроб=1.100"));

        // A plain scan after it: no curves, no marker.
        WriteFile(folder, "p.txt", kExample.c_str());
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(!worst->isVisible());
        QVERIFY(worst->points().empty());
        QVERIFY(!HasMarker(window, "alfaроб=1.100"));
    }

    // "Сохранить данные…" after a robust scan writes byte for byte what --csv writes for the
    // same parameter file: the worst case's columns last, after the exact check's when the
    // scan had it, "inf" where a corner was abandoned.
    void savesTheWorstCaseAsTheBatchWritesIt_data() {
        QTest::addColumn<bool>("exact");
        QTest::newRow("model only") << false;
        QTest::newRow("with the exact check") << true;
    }
    void savesTheWorstCaseAsTheBatchWritesIt() {
        QFETCH(bool, exact);
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", kRobust.c_str());
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        window.exactDelayAction->setChecked(exact);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(made.boxes->errors.isEmpty());
        const QString saved = folder.filePath("window.csv");
        window.chartTools().setDataSeams(ChoosingPath(saved));
        window.chartTools().saveDataAction->trigger();
        QVERIFY(made.boxes->errors.isEmpty());

        const std::filesystem::path batch = folder.filePath("batch.csv").toStdString();
        std::vector<std::string> arguments = {"--batch", "--params", file.string(), "--csv",
                                              batch.string()};
        if (exact) arguments.push_back("--exact-delay");
        const testing::ProcessOutcome run = testing::RunProcess(MODAL_EXECUTABLE, arguments);
        QCOMPARE(run.exitStatus, 0);
        const std::string expected = ReadWhole(batch);
        QVERIFY(expected.starts_with(exact ? "alfa,e,uMax,u0,e_exact,uMax_exact,e_worst,"
                                           : "alfa,e,uMax,u0,e_worst,"));
        QVERIFY(expected.find(",inf,inf,") != std::string::npos);
        QCOMPARE(QString::fromStdString(ReadWhole(saved.toStdString())),
                 QString::fromStdString(expected));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_robust_test, modal::test::WindowRobustTest)
#include "window_robust_test.moc"
