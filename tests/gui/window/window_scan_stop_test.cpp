// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a scan in the window: Esc whichever control has the focus, the context menu's
// "Остановить расчет", a close and the window's destruction during a scan.
#include <QChartView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "model/command_error.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// The example's plant with 10^7 integration steps per degree, a third of a second or more
// each: a stop comes long before the first line after the start line (the control limit,
// exceeded at 1.6), so the log of a stopped scan is known whenever the stop comes.
const char* kLongScan =
    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=166667\ntfinite=30\n";

// The lines a scan of `file` writes before its first run: the echo and the start line. Its
// stop flag is set before it starts, so it stops at its first integration step.
QStringList LinesBeforeTheFirstRun(const std::filesystem::path& file) {
    ModelState state;
    RecordingHost host;
    const std::atomic<bool> stop = true;
    try {
        ScanStabilityDegrees(state, ParameterSource{file, '.'}, host, ScanOptions{.stop = &stop});
    } catch (const CommandInterrupted&) {
    }
    return ToQStringList(host.lines);
}

QString StoppedLine(float alfa) {
    return QString::fromUtf8("Расчет остановлен пользователем при alfa=%1").arg(alfa, 0, 'f', 3);
}

}  // namespace

enum class StopWay { EscInTheLog, EscInTheEditBox, EscOnTheChart, MenuItem, Close };

}  // namespace modal::test

Q_DECLARE_METATYPE(modal::test::StopWay)

namespace modal::test {

class WindowScanStopTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    // Shows the window, activated so that its shortcuts work, and starts the long scan;
    // returns once the scan has started its runs.
    bool startLongScan(MainWindow& window) {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window, kPatienceMs)) return false;
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        return QTest::qWaitFor(
            [&] { return LogLines(window).contains(QString::fromUtf8(kScanStartedLine)); }, 60000);
    }

  private slots:
    void initTestCase() { QVERIFY(folder_.isValid()); }

    void stopEndsTheScanWithItsLineAndNoSummary_data() {
        QTest::addColumn<StopWay>("way");
        QTest::newRow("Esc in the log") << StopWay::EscInTheLog;
        QTest::newRow("Esc in the edit box") << StopWay::EscInTheEditBox;
        QTest::newRow("Esc on the chart") << StopWay::EscOnTheChart;
        QTest::newRow("context menu item") << StopWay::MenuItem;
        QTest::newRow("close") << StopWay::Close;
    }
    void stopEndsTheScanWithItsLineAndNoSummary() {
        QFETCH(StopWay, way);
        const auto file = WriteFile(folder_, "long.txt", kLongScan);
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        QSignalSpy completed(&window, &MainWindow::scanCompleted);
        QVERIFY(!window.stopScanAction->isVisible());
        QVERIFY(startLongScan(window));
        QVERIFY(window.scanRunning());
        QVERIFY(window.stopScanAction->isVisible());
        QVERIFY(window.chartMenu->actions().contains(window.stopScanAction));

        switch (way) {
            case StopWay::EscInTheLog:
                window.logView->setFocus();
                QTest::keyClick(window.logView, Qt::Key_Escape);
                break;
            case StopWay::EscInTheEditBox:
                window.degreeEdit->setFocus();
                QTest::keyClick(window.degreeEdit, Qt::Key_Escape);
                break;
            case StopWay::EscOnTheChart:
                window.chartView->setFocus();
                QTest::keyClick(window.chartView, Qt::Key_Escape);
                break;
            case StopWay::MenuItem:
                window.stopScanAction->trigger();
                break;
            case StopWay::Close:
                // The close does not wait for the scan's runs: when it returns the scan
                // has stopped and the window is gone.
                QVERIFY(window.close());
                QVERIFY(!window.scanRunning());
                QVERIFY(!window.isVisible());
                break;
        }
        QVERIFY(WaitForScanEnd(window));

        const QStringList lines = LogLines(window);
        QStringList expected = LinesBeforeTheFirstRun(file);
        expected << StoppedLine(window.modelState().alfa);
        QCOMPARE(lines, expected);
        QVERIFY(window.modelState().alfa >= 0.4f && window.modelState().alfa < 3.0f);
        QCOMPARE(completed.count(), 0);
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(made.boxes->messages.isEmpty());
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
        QVERIFY(!window.stopScanAction->isVisible());
    }

    // The stop belongs to one scan: the next one runs to its summary, even when its end
    // notice races with the stopped scan's.
    void aScanAfterAStopRunsToItsSummary() {
        const auto file = WriteFile(folder_, "next.txt", kLongScan);
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        QSignalSpy completed(&window, &MainWindow::scanCompleted);
        QVERIFY(startLongScan(window));
        QVERIFY(window.close());
        QFile::remove(QString::fromStdString(file.string()));
        QVERIFY(QFile::copy(QString::fromStdString(TestDataFile("small_scan.txt").string()),
                            QString::fromStdString(file.string())));
        window.logView->clear();
        window.show();

        QVERIFY(RunScan(window));
        const QStringList lines = LogLines(window);
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.back().startsWith(
            QString::fromUtf8("Для оптимальной степени устойчивости alfaопт=1.60000")));
        QCOMPARE(completed.count(), 1);
        QVERIFY(made.boxes->errors.isEmpty());
    }

    void escWithoutAScanDoesNothing() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        window.degreeEdit->setText("1");
        window.degreeEdit->setFocus();
        QTest::keyClick(window.degreeEdit, Qt::Key_Escape);
        window.stopScan();
        QVERIFY(LogLines(window).isEmpty());
        QCOMPARE(window.degreeEdit->text(), QString("1"));
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(!window.stopScanAction->isVisible());
    }

    void menuKeepsTheCopiesFirst() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        const QList<QAction*> actions = window.chartMenu->actions();
        QVERIFY(actions.size() >= 3);
        QCOMPARE(actions[0], window.copyChartAction);
        QCOMPARE(actions[1], window.copyWindowAction);
        QVERIFY(actions.contains(window.stopScanAction));
        QCOMPARE(window.stopScanAction->text().remove(QLatin1Char('&')),
                 QString::fromUtf8("Остановить расчет"));
        QCOMPARE(window.findChild<QAction*>("StopScanAction"), window.stopScanAction);
    }

    // The scan works on the window's state: destroying the window stops it first.
    void destroyingTheWindowDuringAScanIsSafe() {
        const auto file = WriteFile(folder_, "destroyed.txt", kLongScan);
        TestWindow made = MakeWindow(file);
        QVERIFY(startLongScan(*made.window));
        made.window.reset();
        // Whatever the scan's end posted to the window went with it.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_scan_stop_test, modal::test::WindowScanStopTest)
#include "window_scan_stop_test.moc"
