// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's context menu beyond the copies: its items, "Сохранить график…" through the
// batch export's drawing (with the markers and the zoom shown), "Открыть файл параметров",
// and the parameter file named on scanButton's tool tip.
#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QValueAxis>
#include <QtTest>
#include <optional>

#include "gui/chart/scan_chart.h"
#include "gui/plot/plot_export.h"
#include "gui/window/tools/chart_files.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// What the stand-in dialog and desktop saw and answer.
struct DesktopRecord {
    QString savePath;    // answered by the save dialog ("" = cancelled)
    QString saveFilter;  // the filter it answers as chosen
    // Counts how often the save dialog was asked for, so a test can prove that the action got as
    // far as the dialog.
    int dialogs = 0;
    // What openUrl answers. With false the URL is still added to `opened`, so a failed opening
    // leaves a trace too.
    bool openWorks = true;
    // The URLs in the order they were asked for. Comparing the whole list also catches a second,
    // unwanted opening.
    QList<QUrl> opened;
};

// `writePlot` stands in for the real drawing when given.
void UseDesktop(MainWindow& window, const std::shared_ptr<DesktopRecord>& record,
                PlotWriter writePlot = {}) {
    // Seams that are not replaced below keep the desktop's behaviour. A test that gives no
    // `writePlot` therefore writes a real file to `savePath`.
    ChartFileSeams seams = DesktopChartFileSeams();  // the real drawing
    if (writePlot) seams.writePlot = std::move(writePlot);
    // The record is captured by value as a shared_ptr. The lambdas outlive this call inside the
    // window, and the test and the window must see the same counts and answers.
    seams.chooseSavePath = [record](QWidget*, QString* filter) {
        ++record->dialogs;
        *filter = record->saveFilter;
        return record->savePath;
    };
    // Answers from the record at the moment of the call, so nothing reaches the real desktop and
    // the test decides whether opening succeeds.
    seams.openUrl = [record](const QUrl& url) {
        record->opened << url;
        return record->openWorks;
    };
    // Must run before the action is triggered, because the action works with whatever seams are
    // set at that time.
    window.chartTools().setFileSeams(seams);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike. Where the difference matters, check QFile::exists first, as saveChart does.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts an SVG draws, in order: titles, tick labels, marker labels.
QStringList SvgTexts(const QByteArray& svg) {
    // Takes the characters between a text element's start tag and its end tag. Since the captured
    // part may not hold another tag, an element with nested tags is passed over. Entities stay as
    // written in the file, which does no harm while both sides of a comparison are SVG sources.
    static const QRegularExpression text(QStringLiteral(R"(<text[^>]*>([^<]*)</text>)"));
    QStringList texts;
    for (const QRegularExpressionMatch& match : text.globalMatch(QString::fromUtf8(svg))) {
        // Trimmed, so that padding around a label makes no difference between two drawings.
        texts << match.captured(1).trimmed();
    }
    return texts;
}

// The chart as the window shows it now, drawn as SVG.
QByteArray ShownSvg(QChartView& view) {
    QBuffer buffer;
    // The generator writes to this device, so it has to be open for writing before the painter
    // begins.
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(view.size());
    // The view box equals the size, so one unit of the drawing is one pixel of the view and
    // nothing is scaled.
    generator.setViewBox(QRect(QPoint(0, 0), view.size()));
    QPainter painter(&generator);
    view.render(&painter);
    // The generator completes the document when painting ends. The painter's destructor would come
    // too late, because the return value is taken from the buffer before it runs.
    painter.end();
    return buffer.data();
}

// Reads the axis as it stands now, in the member order min, max, tick count.
AxisRange RangeOf(const QValueAxis* axis) {
    return {axis->min(), axis->max(), axis->tickCount()};
}

// Compares the doubles exactly. Both sides are read from the same axes and not calculated anew, so
// a tolerance would only hide a wrong range.
bool operator==(const AxisRange& a, const AxisRange& b) {
    return a.min == b.min && a.max == b.max && a.tickCount == b.tickCount;
}

}  // namespace

// Each test builds its own window, and its own folder where it needs files, so no state passes
// from one to the next. QtTest runs the private slots; a slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class WindowChartMenuTest : public QObject {
    Q_OBJECT

  private slots:
    // Reads the menu's visible texts in order and compares them with the full list, so an item
    // that is added, renamed or moved has to be changed here as well.
    void copiesComeFirstThenTheChartsItems() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QStringList texts;
        for (QAction* item : window.chartMenu->actions()) {
            // Separators and hidden actions are in actions() too, and would otherwise add entries
            // to the list.
            if (!item->isSeparator() && item->isVisible())
                texts << item->text().remove(QLatin1Char('&'));
        }
        const QStringList wanted = {"Скопировать график в буфер",
                                    "Скопировать окно в буфер",
                                    "Параметры расчета…",
                                    "Идентификация по данным…",
                                    "Точная задержка",
                                    "Уточнять оптимум",
                                    "Показать весь график",
                                    "Показать переходный процесс",
                                    "Сравнить с оптимумом",
                                    "Сохранить график…",
                                    "Сохранить данные…",
                                    "Сохранить отчет…",
                                    "Открыть файл параметров"};
        QCOMPARE(texts, wanted);
        // Looks at the raw list, separators and hidden items included: nothing at all may stand
        // before the two copies.
        QCOMPARE(window.chartMenu->actions().at(0), window.copyChartAction);
        QCOMPARE(window.chartMenu->actions().at(1), window.copyWindowAction);
        ChartTools& tools = window.chartTools();
        // Pins the object names. findChild gives null for an unknown name, so renaming an action's
        // object fails here.
        QCOMPARE(window.findChild<QAction*>("ShowAllAction"), tools.showAllAction);
        QCOMPARE(window.findChild<QAction*>("ShowResponseAction"), tools.showResponseAction);
        QCOMPARE(window.findChild<QAction*>("SaveChartAction"), tools.saveChartAction);
        QCOMPARE(window.findChild<QAction*>("OpenParametersAction"), tools.openParametersAction);
    }

    // Each row holds the name typed in the dialog, the filter chosen there, the file name that
    // must appear and the format it must hold.
    void saveChart_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        const QString svg = QString::fromUtf8(kSvgFilter);
        const QString png = QString::fromUtf8(kPngFilter);
        QTest::newRow("svg by its filter") << "chart" << svg << "chart.svg" << QByteArray("svg");
        QTest::newRow("png by its filter") << "chart" << png << "chart.png" << QByteArray("png");
        // The extension is recognised in any case and kept as typed: "chart.PNG" stays so and
        // holds a PNG although the SVG filter was chosen.
        QTest::newRow("the name's extension wins")
            << "chart.PNG" << svg << "chart.PNG" << QByteArray("png");
        // ".v2" names no known format, so it counts as part of the name: "chart.v2" with the PNG
        // filter becomes "chart.v2.png", not "chart.png".
        QTest::newRow("another extension gets the filter's")
            << "chart.v2" << png << "chart.v2.png" << QByteArray("png");
    }
    // Saves through the menu action with the real drawing, then judges the file by its content and
    // not only by its name.
    void saveChart() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        MainWindow& window = *made.window;
        window.show();
        // The saved size is compared with the view's size below, so the window has to be laid out
        // on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // Without a scan there would be no curve, and the search for blue below would find
        // nothing.
        QVERIFY(RunScan(window));
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->savePath = folder.filePath(chosen);
        desktop->saveFilter = filter;
        UseDesktop(window, desktop);

        window.chartTools().saveChartAction->trigger();
        // Checked before the file, so that a failed save is reported with the error box's own
        // text.
        QVERIFY2(made.boxes->errors.isEmpty(), qPrintable(made.boxes->errors.join('\n')));
        QCOMPARE(desktop->dialogs, 1);
        const QString path = folder.filePath(written);
        // Settles that the file exists before it is read, as ReadAll would return empty bytes for
        // a missing one.
        QVERIFY(QFile::exists(path));
        if (format == "png") {
            // An unreadable file gives a null image with size 0 by 0, which the size comparison
            // then rejects.
            const QImage image(path, "PNG");
            // The chart's size in the window, its curves in their colours.
            QCOMPARE(image.size(), window.chartView->size());
            int blue = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Counts pure blue alone. Pixels at the smoothed edge of a line are blends
                    // with the background and do not count.
                    if (image.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
                }
            }
            // More than 100 such pixels means a drawn line and not a few stray dots, while leaving
            // room for changes in the curve's shape.
            QVERIFY(blue > 100);
        } else {
            const QByteArray svg = ReadAll(path);
            QVERIFY(svg.contains("Зависимость e(alfa)"));
            QVERIFY(svg.contains("stroke=\"#0000ff\""));
            // The size is written in pixels without a unit: a view 742 wide and 337 high needs
            // width="742" height="337" in the start tag.
            QVERIFY(svg.contains(QStringLiteral(R"(<svg width="%1" height="%2")")
                                     .arg(window.chartView->width())
                                     .arg(window.chartView->height())
                                     .toUtf8()));
        }
    }

    // The saved file shows what the window shows: the last scan's degree markers and, while
    // zoomed, the zoomed ranges with their ticks.
    void savedChartIsWhatTheWindowShows_data() {
        QTest::addColumn<bool>("zoom");
        QTest::newRow("the whole chart") << false;
        QTest::newRow("zoomed") << true;
    }
    void savedChartIsWhatTheWindowShows() {
        QFETCH(bool, zoom);
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        if (zoom) {
            // A rubber band over the middle of the plot area.
            QChart* chart = window.chartView->chart();
            const QRectF area = chart->plotArea();
            // In a plot area of 100 by 100 this band runs from 30 to 75 across and from 20 to 80
            // down, so all three axes get a new range.
            chart->zoomIn(QRectF(area.left() + area.width() * 0.3, area.top() + area.height() * 0.2,
                                 area.width() * 0.45, area.height() * 0.6));
            // Lets anything the zoom has queued run before the chart's state is read.
            QCoreApplication::processEvents();
        }
        // Proves the starting point of the row; otherwise a zoom that did not happen would let the
        // checks below pass for the wrong reason.
        QCOMPARE(window.scanChart().zoomed(), zoom);
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->savePath = folder.filePath("chart.svg");
        desktop->saveFilter = QString::fromUtf8(kSvgFilter);
        // The outer optional tells whether the drawing was asked for at all, the inner ones what
        // it was given. An empty summary is thus not mistaken for a call that never came.
        std::optional<std::pair<std::optional<ScanSummary>, std::optional<ScanAxisRanges>>> request;
        UseDesktop(window, desktop, [&request](const PlotRequest& asked) {
            request = std::pair(asked.summary, asked.ranges);
            WritePlot(asked);
        });

        window.chartTools().saveChartAction->trigger();
        QVERIFY2(made.boxes->errors.isEmpty(), qPrintable(made.boxes->errors.join('\n')));
        QVERIFY(request.has_value());
        const auto& [summary, ranges] = *request;
        QVERIFY(summary.has_value());
        // The scan's degrees are sums of steps, a little off the decimals.
        QVERIFY(summary->alfaStar && qAbs(*summary->alfaStar - 1.7f) < 1e-5f);
        QVERIFY(summary->alfaStarStar && qAbs(*summary->alfaStarStar - 1.6f) < 1e-5f);
        // Of 1.7 and 1.6 the smaller is the optimum in this data. It is compared exactly, since it
        // has to be the same number and not one close to it.
        QCOMPARE(summary->optimum, summary->alfaStarStar);
        // Ranges are passed only while zoomed; the whole chart is asked for without them.
        QCOMPARE(ranges.has_value(), zoom);
        if (zoom) {
            // The e series gives the bottom and the left axis. The right axis belongs to the
            // control peaks, so it has to be looked up through their series.
            QVERIFY(ranges->alfa == RangeOf(AxisAt(window.errorSeries, Qt::AlignBottom)));
            QVERIFY(ranges->e == RangeOf(AxisAt(window.errorSeries, Qt::AlignLeft)));
            QVERIFY(ranges->u == RangeOf(AxisAt(window.controlPeakSeries, Qt::AlignRight)));
        }
        const QStringList saved = SvgTexts(ReadAll(desktop->savePath));
        // Compares titles, tick labels and marker labels together with their order. Curves are not
        // compared here.
        QCOMPARE(saved, SvgTexts(ShownSvg(*window.chartView)));
        // Guards against both lists lacking the marker alike. The pieces are joined without a
        // separator, so a label drawn as several text elements is still found.
        QVERIFY2(saved.join(QString()).contains("alfaопт=alfa**=1.600"),
                 qPrintable(saved.join('|')));
    }

    void saveChartWithoutAScanMarksNothing() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->savePath = folder.filePath("chart.svg");
        desktop->saveFilter = QString::fromUtf8(kSvgFilter);
        // Starts filled on purpose: it can only be empty at the end if the drawing was asked for
        // and got no summary.
        std::optional<ScanSummary> summary = ScanSummary{};
        UseDesktop(*made.window, desktop,
                   [&summary](const PlotRequest& asked) { summary = asked.summary; });
        made.window->chartTools().saveChartAction->trigger();
        QVERIFY(!summary.has_value());
    }

    void saveChartCancelledWritesNothing() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        auto desktop = std::make_shared<DesktopRecord>();
        // The record's save path is left empty, which stands for a cancelled dialog.
        UseDesktop(*made.window, desktop);
        made.window->chartTools().saveChartAction->trigger();
        QCOMPARE(desktop->dialogs, 1);
        // Cancelling is a choice and not a failure, so no error box may appear.
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void saveChartThatCannotBeWrittenShowsTheErrorBox() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        auto desktop = std::make_shared<DesktopRecord>();
        // The folder "missing" does not exist and saving does not create it, so the real drawing
        // fails to open its file.
        desktop->savePath = folder.filePath("missing/chart.svg");
        desktop->saveFilter = QString::fromUtf8(kSvgFilter);
        UseDesktop(*made.window, desktop);
        made.window->chartTools().saveChartAction->trigger();
        QCOMPARE(made.boxes->errors.size(), 1);
        // Only the start is compared. What follows the colon is the reason, whose wording this
        // test leaves open.
        QVERIFY2(made.boxes->errors[0].startsWith("Не удалось записать файл " + desktop->savePath +
                                                  ": "),
                 qPrintable(made.boxes->errors[0]));
        // The window goes on.
        QVERIFY(made.window->scanButton->isEnabled());
    }

    // The chart never takes the place of the parameters the window reads, whatever their
    // name; the error box says so and the file stays.
    void saveChartOverTheParameterFileShowsTheErrorBox() {
        QTemporaryDir folder;
        // Named .svg so that the chosen path already fits the filter. With another extension the
        // filter's would be appended, and the chart would go to a different file.
        const QString params = folder.filePath("params.svg");
        QVERIFY(
            QFile::copy(QString::fromStdString(TestDataFile("small_scan.txt").string()), params));
        // Taken before the window is made, so a change made while it starts would be noticed too.
        const QByteArray before = ReadAll(params);
        TestWindow made = MakeWindow(params.toStdString());
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->savePath = params;
        desktop->saveFilter = QString::fromUtf8(kSvgFilter);
        UseDesktop(*made.window, desktop);
        made.window->chartTools().saveChartAction->trigger();
        QCOMPARE(made.boxes->errors.size(), 1);
        // Here the whole message is compared, because the reason is the window's own text.
        QCOMPARE(made.boxes->errors[0],
                 QString("Не удалось записать файл " + params + ": это файл параметров."));
        QCOMPARE(ReadAll(params), before);
    }

    // `exists` tells whether the file is there before the window is made, `openWorks` what the
    // desktop answers.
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
        // In the row without a file the folder "sub" is absent as well, so the action has to
        // create the folder along with the file.
        const QString path = folder.filePath("sub/params.txt");
        if (exists) {
            QDir().mkpath(folder.filePath("sub"));
            WriteFile(folder, "sub/params.txt", "[Data]\nx1=5\n");
        }
        TestWindow made = MakeWindow(path.toStdString());
        auto desktop = std::make_shared<DesktopRecord>();
        desktop->openWorks = openWorks;
        UseDesktop(*made.window, desktop);

        made.window->chartTools().openParametersAction->trigger();
        // One opening with the file's local URL, in every row: the desktop is asked even where it
        // then answers that it cannot.
        QCOMPARE(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        const QByteArray text = ReadAll(path);
        if (exists) {
            // Byte for byte the same: an existing file is never filled up or replaced by the
            // example.
            QCOMPARE(text, QByteArray("[Data]\nx1=5\n"));
        } else {
            // Looks for the section and one key only, so the example's values can change without
            // touching this test.
            QVERIFY(text.contains("[Data]") && text.contains("alfastep"));
        }
        if (openWorks) {
            QVERIFY(made.boxes->errors.isEmpty());
        } else {
            // A refusal by the desktop is reported once, with the path, so the user can open the
            // file by hand.
            QCOMPARE(made.boxes->errors,
                     QStringList{"Не удалось открыть файл параметров " + path + "."});
        }
    }

    void openParameterFileThatCannotBeMadeShowsTheErrorBox() {
        QTemporaryDir folder;
        // A file where the folder should be.
        WriteFile(folder, "blocker", "");
        // A path that leads through a regular file cannot be created by any user, whatever the
        // permissions are.
        const QString path = folder.filePath("blocker/params.txt");
        TestWindow made = MakeWindow(path.toStdString());
        auto desktop = std::make_shared<DesktopRecord>();
        UseDesktop(*made.window, desktop);
        made.window->chartTools().openParametersAction->trigger();
        // The desktop must not be asked to open a file that could not be made.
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
        // A relative name is resolved against the current folder: started in /work, "params.txt"
        // is shown as /work/params.txt.
        QTest::newRow("relative") << "params.txt" << QDir::current().filePath("params.txt");
    }
    // Reads the tool tip straight after the window is made. No scan is run, so the named file need
    // not exist.
    void scanButtonNamesTheParameterFile() {
        QFETCH(QString, given);
        QFETCH(QString, named);
        TestWindow made = MakeWindow(given.toStdString());
        // Then the item that edits it.
        QCOMPARE(made.window->scanButton->toolTip(),
                 "Клавиша F5. Файл параметров: " + named +
                     "\nИзменить параметры: «Параметры расчета…» (Ctrl+E)");
    }
};

}  // namespace modal::test

// Stands outside the namespace, hence the full class name. The include after it brings in moc's
// code, which a Q_OBJECT class defined in a .cpp file needs in order to link.
MODAL_QT_TEST(window_chart_menu_test, modal::test::WindowChartMenuTest)
#include "window_chart_menu_test.moc"
