// The chart's context menu beyond the copies: its items, "Сохранить график…" through the
// batch export's drawing, "Открыть файл параметров", and the parameter file named on
// Button1's tool tip.
#include <QAction>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "app/window/chart_files.h"
#include "app/window/chart_tools.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// What the stand-in dialog and desktop saw and answer.
struct DesktopRecord {
    QString savePath;    // answered by the save dialog ("" = cancelled)
    QString saveFilter;  // the filter it answers as chosen
    // Counts the calls of the save dialog, so that a test can tell a cancelled dialog from one
    // that was not shown.
    int dialogs = 0;
    bool openWorks = true;
    QList<QUrl> opened;
};

// Replaces the save dialog and the opening of URLs by lambdas that answer from the record, and
// leaves the other seams as they are. Both lambdas share ownership of the record, so it stays
// valid while the window holds them, and the test reads what they noted through its own pointer.
// Call it before triggering an action.
void UseDesktop(TForm1& window, const std::shared_ptr<DesktopRecord>& record) {
    ChartFileSeams seams = DesktopChartFileSeams();  // the real drawing
    seams.chooseSavePath = [record](QWidget*, QString* filter) {
        ++record->dialogs;
        *filter = record->saveFilter;
        return record->savePath;
    };
    seams.openUrl = [record](const QUrl& url) {
        // Noted before the answer is given, so a refused URL is in the list too.
        record->opened << url;
        return record->openWorks;
    };
    window.chartTools().setFileSeams(seams);
}

// A file that cannot be opened gives an empty array, the same as an empty file; callers tell the
// two apart by checking that the file exists or what it contains.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without that ending. The column names there must match the QFETCH
// names and types. Each test builds its own window, so no state passes from one to the next.
class WindowChartMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void copiesComeFirstThenTheChartsItems() {
        TestWindow made = MakeWindow(MissingParameterFile());
        TForm1& window = *made.window;
        QStringList texts;
        for (QAction* item : window.PopupMenu1->actions()) {
            // Separators and hidden items are left out, so a position in this list is not an index
            // into the menu's actions.
            if (!item->isSeparator() && item->isVisible()) texts << item->text();
        }
        const QStringList wanted = {
            "Скопировать график в буфер", "Скопировать окно в буфер",    "Точная задержка",
            "Показать весь график",       "Показать переходный процесс", "Сохранить график…",
            "Открыть файл параметров"};
        QCOMPARE(texts, wanted);
        // Here the unfiltered list is used: the two copy items must be its very first entries,
        // with no separator or hidden item before them.
        QCOMPARE(window.PopupMenu1->actions().at(0), window.N1);
        QCOMPARE(window.PopupMenu1->actions().at(1), window.N2);
        ChartTools& tools = window.chartTools();
        // findChild goes by object name and searches the window's descendants, so this fails if an
        // action loses its name or its place under the window.
        QCOMPARE(window.findChild<QAction*>("ShowAllAction"), tools.ShowAllAction);
        QCOMPARE(window.findChild<QAction*>("ShowResponseAction"), tools.ShowResponseAction);
        QCOMPARE(window.findChild<QAction*>("SaveChartAction"), tools.SaveChartAction);
        QCOMPARE(window.findChild<QAction*>("OpenParametersAction"), tools.OpenParametersAction);
    }

    void saveChart_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        const QString svg = QString::fromUtf8(kSvgFilter);
        const QString png = QString::fromUtf8(kPngFilter);
        QTest::newRow("svg by its filter") << "chart" << svg << "chart.svg" << QByteArray("svg");
        QTest::newRow("png by its filter") << "chart" << png << "chart.png" << QByteArray("png");
        // The name asks for PNG and the filter for SVG: the file keeps its name, upper case
        // included, and holds PNG.
        QTest::newRow("the name's extension wins")
            << "chart.PNG" << svg << "chart.PNG" << QByteArray("png");
        // ".v2" is not an extension of a known format, so ".png" is added after it and does not
        // replace it.
        QTest::newRow("another extension gets the filter's")
            << "chart.v2" << png << "chart.v2.png" << QByteArray("png");
    }
    void saveChart() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        TForm1& window = *made.window;
        window.show();
        // The window is on screen before the scan and the save, because the saved file is compared
        // with the size Chart1 has there.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(RunScan(window));
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->savePath = folder.filePath(chosen);
        desktop->saveFilter = filter;
        UseDesktop(window, desktop);

        window.chartTools().SaveChartAction->trigger();
        // On failure the text of the error boxes is printed, which tells more than the missing
        // file would.
        QVERIFY2(made.boxes->errors.isEmpty(), qPrintable(made.boxes->errors.join('\n')));
        QCOMPARE(desktop->dialogs, 1);
        // The file is looked for under its final name: for the choice "chart" with the SVG filter
        // that is "chart.svg".
        const QString path = folder.filePath(written);
        QVERIFY(QFile::exists(path));
        if (format == "png") {
            // Naming the format makes the reader decode the content as PNG; other content gives a
            // null image, whose size does not match the chart's.
            const QImage image(path, "PNG");
            // The chart's size in the window, its curves in their colours.
            QCOMPARE(image.size(), window.Chart1->size());
            int blue = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Only pure blue counts, so pixels blended at the edges of the curve are left
                    // out; more than 100 must remain.
                    if (image.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
                }
            }
            QVERIFY(blue > 100);
        } else {
            const QByteArray svg = ReadAll(path);
            QVERIFY(svg.contains("Зависимость e(alfa)"));
            QVERIFY(svg.contains("stroke=\"#0000ff\""));
            // The root element must carry the chart's width and height as plain numbers, in this
            // order and with this spacing.
            QVERIFY(svg.contains(QStringLiteral(R"(<svg width="%1" height="%2")")
                                     .arg(window.Chart1->width())
                                     .arg(window.Chart1->height())
                                     .toUtf8()));
        }
    }

    void saveChartCancelledWritesNothing() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        // The record's default path is empty, which stands for a cancelled dialog.
        auto desktop = std::make_shared<DesktopRecord>();
        UseDesktop(*made.window, desktop);
        made.window->chartTools().SaveChartAction->trigger();
        QCOMPARE(desktop->dialogs, 1);
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void saveChartThatCannotBeWrittenShowsTheErrorBox() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        auto desktop = std::make_shared<DesktopRecord>();
        // The folder "missing" does not exist, so the write fails although the dialog gave a path.
        desktop->savePath = folder.filePath("missing/chart.svg");
        desktop->saveFilter = QString::fromUtf8(kSvgFilter);
        UseDesktop(*made.window, desktop);
        made.window->chartTools().SaveChartAction->trigger();
        QCOMPARE(made.boxes->errors.size(), 1);
        // Only the start is compared, up to the colon and space; the reason that follows is left
        // open.
        QVERIFY2(made.boxes->errors[0].startsWith("Не удалось записать файл " + desktop->savePath +
                                                  ": "),
                 qPrintable(made.boxes->errors[0]));
        // The window goes on.
        QVERIFY(made.window->Button1->isEnabled());
    }

    void openParameterFile_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("openWorks");
        QTest::newRow("missing: made from the example") << false << true;
        QTest::newRow("present: left as it is") << true << true;
        QTest::newRow("the desktop cannot open it") << true << false;
    }
    void openParameterFile() {
        QFETCH(bool, exists);
        QFETCH(bool, openWorks);
        QTemporaryDir folder;
        // In the row without a file the folder "sub" is missing as well, so the command has to
        // make both.
        const QString path = folder.filePath("sub/params.txt");
        if (exists) {
            QDir().mkpath(folder.filePath("sub"));
            WriteFile(folder, "sub/params.txt", "[Data]\nx1=5\n");
        }
        TestWindow made = MakeWindow(path.toStdString());
        auto desktop = std::make_shared<DesktopRecord>();
        // This only changes what the lambda answers; no real desktop is asked in any row.
        desktop->openWorks = openWorks;
        UseDesktop(*made.window, desktop);

        made.window->chartTools().OpenParametersAction->trigger();
        // Holds in all three rows, since the URL is recorded even when the opening is then
        // reported as failed.
        QCOMPARE(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        const QByteArray text = ReadAll(path);
        if (exists) {
            // The same bytes as written above: a file that exists must not be replaced by the
            // example, even when opening it fails.
            QCOMPARE(text, QByteArray("[Data]\nx1=5\n"));
        } else {
            QVERIFY(text.contains("[Data]") && text.contains("alfastep"));
        }
        if (openWorks) {
            QVERIFY(made.boxes->errors.isEmpty());
        } else {
            QCOMPARE(made.boxes->errors,
                     QStringList{"Не удалось открыть файл параметров " + path + "."});
        }
    }

    void openParameterFileThatCannotBeMadeShowsTheErrorBox() {
        QTemporaryDir folder;
        // A file where the folder should be.
        WriteFile(folder, "blocker", "");
        // "blocker" is a regular file, so no folder of that name can be made and nothing can be
        // created below it.
        const QString path = folder.filePath("blocker/params.txt");
        TestWindow made = MakeWindow(path.toStdString());
        auto desktop = std::make_shared<DesktopRecord>();
        UseDesktop(*made.window, desktop);
        made.window->chartTools().OpenParametersAction->trigger();
        // With no file made, the desktop must not be asked to open one.
        QVERIFY(desktop->opened.isEmpty());
        QCOMPARE(made.boxes->errors.size(), 1);
        QVERIFY2(made.boxes->errors[0].startsWith("Не удалось создать файл параметров " + path),
                 qPrintable(made.boxes->errors[0]));
    }

    void scanButtonNamesTheParameterFile_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("named");
        QTest::newRow("absolute") << "/tmp/some/params.txt"
                                  << "/tmp/some/params.txt";
        // A relative name is completed with the current folder: under /home/work it becomes
        // /home/work/params.txt. The test creates neither file, as only the text of the tool tip
        // matters.
        QTest::newRow("relative") << "params.txt" << QDir::current().filePath("params.txt");
    }
    void scanButtonNamesTheParameterFile() {
        QFETCH(QString, given);
        QFETCH(QString, named);
        TestWindow made = MakeWindow(given.toStdString());
        QCOMPARE(made.window->Button1->toolTip(), "Файл параметров: " + named);
    }
};

}  // namespace modal::test

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc must be included
// after it; without that the meta-object is missing and linking fails.
QTEST_MAIN(modal::test::WindowChartMenuTest)
#include "window_chart_menu_test.moc"
