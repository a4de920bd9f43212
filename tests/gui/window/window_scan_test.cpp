// SPDX-License-Identifier: GPL-3.0-or-later
// "Построить график" in the window: the same log lines, points and summary as the core
// writes through a recording host, colours, buttons during the scan, a scan that fails.
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QThread>
#include <QValueAxis>
#include <QtTest>

#include "gui/chart/scan_chart.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// The limit u0=1000 is set far above what this plant's control reaches, so the scan ends without
// the limit being exceeded. The degrees run from 0.5 to 1.5 in steps of 0.25, that is 0.5, 0.75,
// 1, 1.25 and 1.5: enough for the test's demand of at least four points.
const char* kNoLimitExceeded =
    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=1000\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.5\nalfa2=1.5\nalfastep=0.25\n[Model]\nfactor=20\ntfinite=30\n";
// The range begins at alfa1=0, so the very first degree makes the calculation divide by zero and
// the scan ends before it has a point to draw.
const char* kStartsAtZero =
    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0\nalfa2=1\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

// What one run of the core leaves behind: the host keeps the lines and points in the order they
// were written, the summary is the scan's return value.
struct CoreScan {
    RecordingHost host;
    ScanSummary summary;
};

// Runs the scan on the calling thread and returns when it is over. The model state is new for each
// call, so nothing from an earlier scan can reach the expected values.
CoreScan ScanThroughTheCore(const std::filesystem::path& file) {
    ModelState state;
    CoreScan scan;
    scan.summary = ScanStabilityDegrees(state, ParameterSource{file, '.'}, scan.host);
    return scan;
}

// The summaries the window announced, and whether each came on the window's thread.
struct Announced {
    std::vector<ScanSummary> summaries;
    // Starts true and stays so when nothing is announced, so it means something only together with
    // a check of how many summaries came.
    bool allOnTheWindowsThread = true;
};

// The connection keeps a reference to `announced`, which therefore has to live as long as the
// window may still announce a scan. Call it before the scan starts, or the summary can be missed.
void Record(MainWindow& window, Announced& announced) {
    QObject::connect(
        &window, &MainWindow::scanCompleted, &window, [&announced](const ScanSummary& summary) {
            announced.summaries.push_back(summary);
            announced.allOnTheWindowsThread &= QThread::currentThread() == qApp->thread();
        });
}

// Gives null when the series has no axis on that side or the axis there is not a value axis.
QValueAxis* AxisOf(QLineSeries* series, Qt::Alignment alignment) {
    for (QAbstractAxis* axis : series->attachedAxes()) {
        if (axis->alignment() == alignment) return qobject_cast<QValueAxis*>(axis);
    }
    return nullptr;
}

// A point exactly on the edge counts as enclosed. The axis must not be null.
bool AxisEncloses(QValueAxis* axis, double value) {
    return axis->min() <= value && value <= axis->max();
}

}  // namespace

// Each test makes its own window. Where a scan succeeds, the expected lines and points come from
// running the core on the same file, not from constants written here.
class WindowScanTest : public QObject {
    Q_OBJECT

  private slots:
    void scanMatchesTheCore_data() {
        QTest::addColumn<QString>("text");  // parameter file contents, empty: small_scan.txt
        QTest::newRow("limit exceeded below the minimum") << QString();
        QTest::newRow("limit never exceeded") << QString::fromUtf8(kNoLimitExceeded);
    }
    void scanMatchesTheCore() {
        QFETCH(QString, text);
        // Declared before the window, so it is destroyed after it: the parameter file stays on
        // disk as long as the window may read it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path file =
            text.isEmpty() ? TestDataFile("small_scan.txt")
                           : WriteFile(folder, "scan.txt", text.toUtf8().constData());
        const CoreScan core = ScanThroughTheCore(file);
        const RecordingHost& expected = core.host;
        // Without enough points the comparison loops below would pass while checking little or
        // nothing.
        QVERIFY(expected.pointsOf(SeriesPosition::Error).size() >= 4);

        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        Announced announced;
        Record(window, announced);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // The click only starts the scan; the results may be read once the wait below has
        // returned.
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));

        QVERIFY(made.boxes->errors.isEmpty());
        // Must come before the reads of summaries[0]: a failed comparison leaves the test, so the
        // index is never out of range.
        QCOMPARE(announced.summaries.size(), std::size_t(1));
        QVERIFY(announced.allOnTheWindowsThread);
        QCOMPARE(announced.summaries[0].alfaStar, core.summary.alfaStar);
        QCOMPARE(announced.summaries[0].alfaStarStar, core.summary.alfaStarStar);
        QCOMPARE(announced.summaries[0].optimum, core.summary.optimum);
        QCOMPARE(LogLines(window), ToQStringList(expected.lines));

        // The order is that of the SeriesPosition values, because the loop casts its index to that
        // type. The colours below follow the same order.
        const std::array<QLineSeries*, 3> series = {window.errorSeries, window.controlPeakSeries,
                                                    window.u0LimitSeries};
        const std::array<QColor, 3> colours = {QColor(0, 0, 255), QColor(0, 128, 0),
                                               QColor(255, 0, 0)};
        for (std::size_t s = 0; s < 3; ++s) {
            const auto wanted = expected.pointsOf(static_cast<SeriesPosition>(s));
            // The points are held twice, in the chart's own buffer with a colour for each point
            // and in the Qt series that is drawn. Both have to agree with the core.
            const BufferedSeries& kept = window.scanChart().series(static_cast<SeriesPosition>(s));
            const QList<QPointF> shown = series[s]->points();
            QCOMPARE(shown.size(), qsizetype(wanted.size()));
            QCOMPARE(kept.points(), shown);
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                QCOMPARE(shown[qsizetype(i)], QPointF(wanted[i].x, wanted[i].y));
                QCOMPARE(kept.colours()[qsizetype(i)], colours[s]);
            }
            // The curve shows the points' colour.
            QCOMPARE(series[s]->pen().color(), colours[s]);
        }
        // Nothing here turns the exact check on, so its curve has to stay empty.
        QCOMPARE(window.exactErrorSeries->count(), 0);

        // The axes enclose every point.
        for (const auto& point : expected.pointsOf(SeriesPosition::Error)) {
            QVERIFY(AxisEncloses(AxisOf(window.errorSeries, Qt::AlignBottom), point.x));
            QVERIFY(AxisEncloses(AxisOf(window.errorSeries, Qt::AlignLeft), point.y));
        }
        // Positions 1 and 2, the control peak and the u0 limit, are both measured against the
        // right axis of the control peak curve, so its range has to take in the limit as well.
        for (std::size_t s : {1u, 2u}) {
            for (const auto& point : expected.pointsOf(static_cast<SeriesPosition>(s))) {
                QVERIFY(AxisEncloses(AxisOf(window.controlPeakSeries, Qt::AlignRight), point.y));
            }
        }
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
        QVERIFY(!window.scanRunning());
    }

    void secondScanReplacesThePoints() {
        const auto file = TestDataFile("small_scan.txt");
        const RecordingHost expected = ScanThroughTheCore(file).host;
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        QVERIFY(RunScan(window));
        QVERIFY(RunScan(window));
        // The curves start afresh while the log goes on: with n points in a scan the series still
        // holds n after the second one, not 2n, but the log holds the scan's lines twice.
        QCOMPARE(window.errorSeries->count(),
                 qsizetype(expected.pointsOf(SeriesPosition::Error).size()));
        QCOMPARE(window.u0LimitSeries->count(),
                 qsizetype(expected.pointsOf(SeriesPosition::Limit).size()));
        QCOMPARE(LogLines(window), ToQStringList(expected.lines) + ToQStringList(expected.lines));
    }

    // The command runs on a worker: the click returns at once, with the scan running and
    // both commands off until its end has been shown.
    void commandsAreOffDuringTheScanAndTheMenuWorks() {
        const auto file = TestDataFile("small_scan.txt");
        const RecordingHost expected = ScanThroughTheCore(file).host;
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        Announced announced;
        Record(window, announced);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // A usable degree, so that an empty edit box cannot be the reason why the typed degree's
        // command does nothing below.
        window.degreeEdit->setText("1");

        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(window.scanRunning());
        QVERIFY(!window.scanButton->isEnabled());
        QVERIFY(!window.typedDegreeButton->isEnabled());
        QVERIFY(window.stopScanAction->isVisible());
        // Taken before the repeated commands, so that a line written by one of them would show as
        // a difference.
        const qsizetype logLinesBefore = LogLines(window).size();
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QTest::mouseClick(window.typedDegreeButton, Qt::LeftButton);
        // Direct calls go past the disabled buttons, so the commands themselves have to refuse
        // while a scan is running.
        window.startScan();
        window.computeTypedDegree();
        QCOMPARE(LogLines(window).size(), logLinesBefore);
        // Copying stays available during the scan. The recorded images keep the order of these two
        // calls: the chart first, then the window.
        window.copyChartAction->trigger();
        window.copyWindowAction->trigger();

        QVERIFY(WaitForScanEnd(window));
        QCOMPARE(made.clipboard->images.size(), std::size_t(2));
        QCOMPARE(made.clipboard->images[0].size(), window.chartView->size());
        QCOMPARE(made.clipboard->images[1].size(), window.clientArea->size());
        // The nested commands neither ran nor started a second scan.
        QCOMPARE(LogLines(window), ToQStringList(expected.lines));
        QCOMPARE(announced.summaries.size(), std::size_t(1));
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
        QVERIFY(!window.stopScanAction->isVisible());
        QVERIFY(made.boxes->errors.isEmpty());
    }

    void scanEndedByAFaultKeepsWhatItWrote() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto file = WriteFile(folder, "zero.txt", kStartsAtZero);
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        Announced announced;
        Record(window, announced);
        // A scan that ends with an error still counts as ended, so the wait succeeds; the failure
        // shows in the error box and in the missing summary.
        QVERIFY(RunScan(window));
        QCOMPARE(made.boxes->errors, QStringList{"Floating point division by zero."});
        QVERIFY(announced.summaries.empty());
        // What it wrote, then the error that ended it.
        const QStringList lines = LogLines(window);
        // Six lines: four at indexes 0 to 3, the start line at 4 and the error at 5. Nothing
        // stands between the last two, so no degree was reported.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[4], QString::fromUtf8("Выполняю расчет..."));
        QCOMPARE(lines.back(), QString("Floating point division by zero."));
        for (QLineSeries* series :
             {window.errorSeries, window.controlPeakSeries, window.u0LimitSeries}) {
            // The fault came at the first degree, so no curve received a point.
            QCOMPARE(series->count(), 0);
        }
        // An end by a fault has to give the commands back just as a completed scan does, or the
        // window could not start another one.
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
        QVERIFY(!window.scanRunning());
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_scan_test, modal::test::WindowScanTest)
#include "window_scan_test.moc"
