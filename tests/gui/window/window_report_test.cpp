// SPDX-License-Identifier: GPL-3.0-or-later
// "Сохранить отчет…": in the File menu and the chart's menu the report of the last completed
// scan, in the response window the report of its degree; each reads as the batch's --report
// of the same parameters reads.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui/response/response_window.h"
#include "gui/window/tools/chart_tools.h"
#include "gui/window/window_menus.h"
#include "patient_waits.h"
#include "posix/atomic_file.h"
#include "qt_test_registry.h"
#include "support/process_runner.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

std::string ReadBytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The report's text as a reader gets it (poppler's pdftotext), with its page count.
QString PdfText(const std::filesystem::path& pdf) {
    const testing::ProcessOutcome text =
        testing::RunProcess("/usr/bin/pdftotext", {"-raw", pdf.string(), "-"});
    return text.exitStatus == 0 ? QString::fromStdString(text.out) : QString();
}

// The save dialog answering `chosen` and recording what it was asked; the write is the
// exports' own.
ResponseSeams SavingTo(QString chosen, std::shared_ptr<QStringList> asked) {
    ResponseSeams seams = DesktopResponseSeams();
    seams.writeFile = [](QWidget*, const std::filesystem::path& path, const QByteArray& content) {
        WriteExportFile(path,
                        std::string_view(content.constData(), static_cast<size_t>(content.size())),
                        nullptr);
    };
    seams.chooseSavePath = [chosen, asked](QWidget*, const QString& title, const QString& filters,
                                           QString*) {
        *asked << title << filters;
        return chosen;
    };
    return seams;
}

// What the batch's --report makes of `arguments` (after --batch --params FILE).
QString BatchReportText(const std::filesystem::path& params, std::vector<std::string> arguments,
                        const std::filesystem::path& pdf) {
    arguments.insert(arguments.begin(), {"--batch", "--params", params.string()});
    arguments.push_back("--report");
    arguments.push_back(pdf.string());
    const testing::ProcessOutcome run = testing::RunProcess(MODAL_EXECUTABLE, arguments);
    return run.exitStatus == 0 ? PdfText(pdf) : QString::fromStdString(run.err);
}

QStringList ItemsOf(const QMenu& menu) {
    QStringList items;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible()) {
            items << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        }
    }
    return items;
}

}  // namespace

class WindowReportTest : public QObject {
    Q_OBJECT

  private slots:
    // Both reports are dated by a fixed moment, so that the window's and the batch's read alike.
    void initTestCase() { ::setenv("SOURCE_DATE_EPOCH", "1800000000", 1); }
    void cleanupTestCase() { ::unsetenv("SOURCE_DATE_EPOCH"); }

    // After "Сохранить данные…" in both menus; on once a scan has completed, off from the
    // start of the next until it completes.
    void theItemFollowsTheScan() {
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        MainWindow& window = *made.window;
        window.show();
        QAction* save = window.chartTools().saveReportAction;
        for (const QStringList& items :
             {ItemsOf(*window.chartMenu), ItemsOf(*window.menus().fileMenu)}) {
            const qsizetype data = items.indexOf("Сохранить данные…");
            QVERIFY(data >= 0);
            QCOMPARE(items.value(data + 1), QString("Сохранить отчет…"));
        }
        QCOMPARE(save->text(), QString("Сохранить от&чет…"));
        QVERIFY(!save->isEnabled());
        QVERIFY(RunScan(window));
        QVERIFY(save->isEnabled());
        window.startScan();
        QVERIFY(!save->isEnabled());
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(save->isEnabled());
    }

    // A stopped scan leaves nothing to report, as the batch writes no report of one.
    void aStoppedScanLeavesTheItemOff() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A scan far longer than the test: only the stop ends it.
        TestWindow made = MakeWindow(WriteFile(
            folder, "slow.txt",
            "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
            "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=166667\ntfinite=300\n"));
        MainWindow& window = *made.window;
        window.show();
        window.startScan();
        QVERIFY(!window.chartTools().saveReportAction->isEnabled());
        window.stopScan();
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(!window.chartTools().saveReportAction->isEnabled());
    }

    // The scan's report says what the batch's says of the same file, the scan's log included.
    void theScanReportReadsAsTheBatchs() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path params = TestDataFile("small_scan.txt");
        TestWindow made = MakeWindow(params);
        made.window->show();
        QVERIFY(RunScan(*made.window));
        auto asked = std::make_shared<QStringList>();
        made.window->chartTools().setDataSeams(SavingTo(folder.filePath("window"), asked));
        made.window->chartTools().saveReportAction->trigger();
        QVERIFY2(made.boxes->errors.isEmpty(), qPrintable(made.boxes->errors.value(0)));
        QCOMPARE(*asked, (QStringList{"Сохранить отчет", "Отчет PDF (*.pdf)"}));

        const std::filesystem::path saved = folder.filePath("window.pdf").toStdString();
        QVERIFY(ReadBytesOf(saved).starts_with("%PDF-"));
        const QString text = PdfText(saved);
        QVERIFY(text.contains("Журнал построения графика"));
        QCOMPARE(text, BatchReportText(params, {}, folder.filePath("batch.pdf").toStdString()));
    }

    // The response window's item reports its degree, with the exact check while it is on.
    void theResponseWindowReportsItsDegree() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path params = TestDataFile("small_scan.txt");
        TestWindow made = MakeWindow(params);
        MainWindow& window = *made.window;
        window.show();
        window.exactDelayAction->setChecked(true);
        window.degreeEdit->setText("1.3");
        window.computeTypedDegree();
        window.chartTools().showResponseAction->trigger();
        ResponseWindow* response = window.chartTools().responseWindow();
        QVERIFY(response);
        if (response->computing()) {
            QSignalSpy shown(response, &ResponseWindow::responseShown);
            QVERIFY(shown.wait(kPatienceMs));
        }
        emit response->menu().aboutToShow();
        QVERIFY(response->saveReportAction->isVisible());
        QVERIFY(response->saveReportAction->isEnabled());
        auto asked = std::make_shared<QStringList>();
        window.chartTools().setDataSeams(SavingTo(folder.filePath("degree.pdf"), asked));
        response->saveReportAction->trigger();
        QVERIFY2(made.boxes->errors.isEmpty(), qPrintable(made.boxes->errors.value(0)));

        const QString text = PdfText(folder.filePath("degree.pdf").toStdString());
        QVERIFY(text.contains("Степень устойчивости alfa=1.30000"));
        QVERIFY(text.contains("С точной задержкой"));
        QCOMPARE(text, BatchReportText(params, {"--response", "1.3", "--exact-delay"},
                                       folder.filePath("batch.pdf").toStdString()));
    }

    // The report never takes the place of the parameter file in use.
    void theParameterFileIsNotOverwritten() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path params = folder.filePath("params.pdf").toStdString();
        std::filesystem::copy_file(TestDataFile("small_scan.txt"), params);
        const std::string before = ReadBytesOf(params);
        TestWindow made = MakeWindow(params);
        made.window->show();
        QVERIFY(RunScan(*made.window));
        auto asked = std::make_shared<QStringList>();
        made.window->chartTools().setDataSeams(
            SavingTo(QString::fromStdString(params.string()), asked));
        made.window->chartTools().saveReportAction->trigger();
        QCOMPARE(made.boxes->errors.size(), 1);
        QVERIFY2(made.boxes->errors[0].contains("это файл параметров"),
                 qPrintable(made.boxes->errors[0]));
        QCOMPARE(ReadBytesOf(params), before);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_report_test, modal::test::WindowReportTest)
#include "window_report_test.moc"
