// SPDX-License-Identifier: GPL-3.0-or-later
// "Идентификация по данным…": where the window offers it, the fit of a chosen step test shown
// on its chart, residual strip and panel, a data file refused with its line, a fit stopped,
// and the fitted values written into the parameter file (every other byte kept) before the
// scan the user accepts.
#include <QAction>
#include <QChart>
#include <QFile>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QtTest>
#include <fstream>
#include <vector>

#include "gui/identification/identification_window.h"
#include "gui/window/identification_item.h"
#include "gui/window/window_menus.h"
#include "identification/held_input_response.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// What the identification window asked and told.
struct IdentificationRecord {
    QString dataFile;  // what the file dialog answers
    // Texts in the order they were told, in place of boxes that would stop the test.
    QStringList errors;
    QStringList offers;
    // A test that does not set this declines the scan offered after writing.
    bool acceptScan = false;
};

// The three callbacks are matched by position: choose a file, show an error, offer a scan. Each
// holds the shared record and reads it when called, so a test may change dataFile or acceptScan
// after the window has opened.
IdentificationWindow::Seams recordingIdentificationSeams(
    const std::shared_ptr<IdentificationRecord>& record) {
    return {[record](QWidget*) { return record->dataFile; },
            [record](QWidget*, const QString& text) { record->errors << text; },
            [record](QWidget*, const QString& text) {
                record->offers << text;
                return record->acceptScan;
            }};
}

// The example's plant (Ku=2, a2=1, a1=3, part=0.5) stepped at t=1 s, `count` samples every 0.05 s.
std::filesystem::path writeStepTest(const QTemporaryDir& folder, const char* name,
                                    std::size_t count = 401) {
    // Each time is a product, not a running sum, so rounding errors do not pile up. The default
    // 401 samples end at 400 * 0.05 = 20 s, the range the result panel is expected to print.
    std::vector<double> times;
    for (std::size_t k = 0; k < count; ++k) times.push_back(static_cast<double>(k) * 0.05);
    std::vector<double> response(count);
    // The response is computed for a unit gain: the input goes to 1 at t=1, with a2=1, a1=3 and
    // part=0.5. The gain Ku=2 comes in below, where each value is doubled as it is written.
    UnitHeldInputResponse(std::vector<InputChange>{{1, 1}}, times, 1, 3, 0.5, response);
    const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / name;
    std::ofstream out(path);
    // Seventeen significant digits let every double be read back exactly; the stream's default of
    // six would round the response the fit has to match.
    out.precision(17);
    out << "t;u;x\n";
    // The input column must step at the same moment as the computed response: rows 0 to 19 hold 0,
    // and row 20, at 20 * 0.05 = 1 s, is the first to hold 1.
    for (std::size_t k = 0; k < count; ++k)
        out << times[k] << ';' << (times[k] >= 1 ? 1 : 0) << ';' << 2 * response[k] << '\n';
    // The stream closes as the function returns, so the file is complete before a caller opens it.
    return path;
}

// Opened without text mode, so that \r\n stays as it is in the file. A file that cannot be opened
// gives an empty array, which fails the caller's comparison.
QByteArray fileBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Opens the identification window of `window` by its key; the file dialog answers `data`.
IdentificationWindow* openIdentification(MainWindow& window,
                                         const std::shared_ptr<IdentificationRecord>& record) {
    // Set before the key is pressed, because the key leads straight to the question for a file,
    // which the record has to answer.
    window.identificationItem().setWindowSeams(recordingIdentificationSeams(record));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs)) return nullptr;
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    return window.identificationItem().window();
}

// Waits for the fit the window started to end.
bool waitForFit(IdentificationWindow& shown) {
    // A fit that has already ended, or a file refused before one began, sends no further signal,
    // and waiting would last until the timeout. True says only that no fit is running; callers
    // learn the outcome from the panel and the recorded errors.
    if (!shown.fitting()) return true;
    QSignalSpy ended(&shown, &IdentificationWindow::fitEnded);
    return ended.wait(kPatienceMs);
}

}  // namespace

class WindowIdentificationTest : public QObject {
    Q_OBJECT

  private slots:
    void offeredInBothMenusWithItsKey() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QAction* item = window.identificationItem().action();
        QCOMPARE(item->text(), QString("&Идентификация по данным…"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        const QList<QAction*> chartItems = window.chartMenu->actions();
        // Directly below the parameters item, not merely somewhere in the menu.
        QCOMPARE(chartItems.indexOf(item),
                 chartItems.indexOf(window.parametersItem().action()) + 1);
        QVERIFY(window.menus().commandsMenu->actions().contains(item));
    }

    void showsTheFitOfTheChosenFile() {
        QTemporaryDir folder;
        auto record = std::make_shared<IdentificationRecord>();
        record->dataFile = QString::fromStdString(writeStepTest(folder, "step.csv").string());
        TestWindow made = MakeWindow(MissingParameterFile());
        IdentificationWindow* shown = openIdentification(*made.window, record);
        QVERIFY(shown);
        QVERIFY(waitForFit(*shown));
        // Checked before the panel, so that a failed fit reports its own error text and not a
        // wrong line count.
        QVERIFY2(record->errors.isEmpty(), qPrintable(record->errors.join('\n')));
        const QStringList lines = shown->resultPanel()->toPlainText().split('\n');
        // A failed comparison leaves the test here, which keeps the indexes 0 and 3 below within
        // the list.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], "Идентификация объекта по данным " + record->dataFile +
                               ": 401 точек, t от 0.000 до 20.000 сек");
        // The fit has to give back the values writeStepTest() made the data from.
        QCOMPARE(lines[3], QString("Для расчета: --set Data.Ku=2 --set L1P.a2=1 --set L1P.a1=3 "
                                   "--set Data.part=0.5"));
        QVERIFY(shown->fitChart().data->count() > 0);
        QVERIFY(shown->fitChart().model->count() > 0);
        QVERIFY(shown->residualStrip().residuals->count() > 0);
        QVERIFY(shown->writeButton()->isEnabled());
        QVERIFY(!shown->stopButton()->isEnabled());
        QCOMPARE(shown->writeButton()->text().remove('&'), QString("Записать в параметры"));
    }

    void refusesADataFileWithItsLine() {
        QTemporaryDir folder;
        auto record = std::make_shared<IdentificationRecord>();
        record->dataFile = QString::fromStdString(
            WriteFile(folder, "bad.csv", "t,u,x\n0,0,0\n1,1,0\n1,1,0\n").string());
        TestWindow made = MakeWindow(MissingParameterFile());
        IdentificationWindow* shown = openIdentification(*made.window, record);
        QVERIFY(shown);
        QVERIFY(waitForFit(*shown));
        QCOMPARE(record->errors, QStringList{record->dataFile + ":4: время не возрастает."});
        QVERIFY(!shown->writeButton()->isEnabled());
    }

    void stopsAFitWhenAsked() {
        QTemporaryDir folder;
        auto record = std::make_shared<IdentificationRecord>();
        TestWindow made = MakeWindow(MissingParameterFile());
        IdentificationWindow* shown = openIdentification(*made.window, record);
        QVERIFY(shown);
        // 400,000 samples make the fit long enough to be still running when the button is clicked.
        // The record names no file, so the test starts this fit itself.
        shown->identify(writeStepTest(folder, "long.csv", 400'000));
        QVERIFY(shown->stopButton()->isEnabled());
        QTest::mouseClick(shown->stopButton(), Qt::LeftButton);
        QVERIFY(waitForFit(*shown));
        // A stop is not an error: the panel says so, no error is told, and there are no values to
        // write.
        QCOMPARE(shown->resultPanel()->toPlainText(), QString("Подбор параметров остановлен"));
        QVERIFY(record->errors.isEmpty());
        QVERIFY(!shown->writeButton()->isEnabled());
    }

    void writesTheValuesKeepingEveryOtherByteThenScans() {
        QTemporaryDir folder;
        // The file covers three cases: Ku is present, with spaces and quotes; part is missing from
        // a section that exists; and the whole L1P section is missing. The comment line and the
        // \r\n endings must survive.
        const auto file = WriteFile(folder, "p.txt",
                                    "; my plant\r\n[Data]\r\nx1=1\r\nKu = \"7\"\r\nu0=2\r\n"
                                    "[alfa]\r\nalfa1=0.4\r\nalfa2=3\r\n[Model]\r\nfactor=20\r\n"
                                    "tfinite=30\r\n");
        auto record = std::make_shared<IdentificationRecord>();
        record->dataFile = QString::fromStdString(writeStepTest(folder, "step.csv").string());
        record->acceptScan = true;
        TestWindow made = MakeWindow(file);
        IdentificationWindow* shown = openIdentification(*made.window, record);
        QVERIFY(shown);
        QVERIFY(waitForFit(*shown));
        QTest::mouseClick(shown->writeButton(), Qt::LeftButton);
        // Only the 7 inside the quotes changes, part joins the end of its section before [alfa],
        // and L1P is appended with both its values, all with \r\n.
        QCOMPARE(fileBytes(file),
                 QByteArray("; my plant\r\n[Data]\r\nx1=1\r\nKu = \"2\"\r\nu0=2\r\npart=0.5\r\n"
                            "[alfa]\r\nalfa1=0.4\r\nalfa2=3\r\n[Model]\r\nfactor=20\r\n"
                            "tfinite=30\r\n[L1P]\r\na2=1\r\na1=3\r\n"));
        // One offer for the whole write, not one for each value.
        QCOMPARE(record->offers.size(), 1);
        QVERIFY(record->errors.isEmpty());
        // The scan the user accepted read the written values.
        QVERIFY(WaitForScanEnd(*made.window));
        QVERIFY(made.boxes->errors.isEmpty());
        // Ku=2.000 in the echo, where the file first had 7, shows that the scan read the file
        // again after the write; u0=2.000 comes from a line left alone.
        QVERIFY(LogLines(*made.window)
                    .join('\n')
                    .contains("Ku=2.000 Kf=0.100 part=0.500 u0=2.000 a2=1.000 a1=3.000"));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_identification_test, modal::test::WindowIdentificationTest)
#include "window_identification_test.moc"
