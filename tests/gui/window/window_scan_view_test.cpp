// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan chart tells beyond its curves: the read-out tip that stays and follows the
// pointer, the exact check's read-out, the legend inside the plot area, the progress in the
// window's title, and "Сохранить данные…" writing what --csv writes.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "gui/chart/chart_markers.h"
#include "gui/chart/chart_setup.h"
#include "gui/chart/chart_tip.h"
#include "gui/chart/scan_chart.h"
#include "gui/window/scan_tabs.h"
#include "gui/window/tools/chart_readout.h"
#include "gui/window/tools/chart_tools.h"
#include "gui/window/window_host.h"
#include "patient_waits.h"
#include "posix/atomic_file.h"
#include "qt_test_registry.h"
#include "support/process_runner.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// Where a point of `series` shows in the chart view's viewport.
QPoint OnViewport(const MainWindow& window, QLineSeries* series, QPointF value) {
    QChart* chart = window.chartView->chart();
    return window.chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
}

void MoveTo(QWidget* viewport, QPoint position) {
    QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// The legend's visible labels, in order.
QStringList LegendNames(QChart* chart) {
    QStringList names;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible()) names << marker->label();
    }
    return names;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A shown window after the scan of small_scan.txt (degrees 1.2 to 1.9), with or without the
// exact check.
// The legend's ground as drawn (without the spare row the legend keeps), in the chart's
// coordinates.
QRectF LegendGround(QChart* chart) {
    for (QGraphicsItem* child : chart->legend()->childItems()) {
        if (child->data(0).toString() == QLatin1String("ScanLegendGround")) {
            const auto* ground = static_cast<QGraphicsRectItem*>(child);
            return ground->mapRectToItem(chart, ground->rect());
        }
    }
    return {};
}

// The marker layer's lines (as strips of a few pixels) and labels, and the "u0" label.
QList<QRectF> MarkerShapes(QChart* chart) {
    QList<QRectF> shapes;
    for (QGraphicsItem* child : chart->childItems()) {
        const auto* layer = dynamic_cast<const ChartMarkerLayer*>(child);
        if (!layer) continue;
        for (const ChartMarkerLayer::Placed& marker : layer->placedMarkers()) {
            shapes << QRectF(marker.line.p1(), marker.line.p2()).normalized().adjusted(-2, 0, 2, 0)
                   << marker.labelRect;
        }
        if (const auto limit = layer->limitLabelRect()) shapes << *limit;
    }
    return shapes;
}

struct Scanned {
    TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
    MainWindow& window = *made.window;
    bool run(bool exact = false) {
        window.exactDelayAction->setChecked(exact);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, kPatienceMs) || !RunScan(window)) return false;
        QCoreApplication::processEvents();
        return window.errorSeries->count() == 8 && made.boxes->errors.isEmpty();
    }
    QWidget* viewport() const { return window.chartView->viewport(); }
    const ChartReadout& readout() const { return window.chartTools().readout(); }
};

// The file dialog of "Сохранить данные…" answering `chosen`, recording what it was asked;
// the write and the error box stay the window's.
ResponseSeams Choosing(QString chosen, std::shared_ptr<QStringList> asked = nullptr) {
    ResponseSeams seams = DesktopResponseSeams();
    seams.writeFile = [](QWidget*, const std::filesystem::path& path, const QByteArray& content) {
        WriteExportFile(path,
                        std::string_view(content.constData(), static_cast<size_t>(content.size())),
                        nullptr);
    };
    seams.chooseSavePath = [chosen, asked](QWidget*, const QString& title, const QString& filters,
                                           QString* selected) {
        if (asked) *asked << title << filters;
        *selected = filters;
        return chosen;
    };
    return seams;
}

constexpr const char* kAt16 = "alfa=1.600  e=1.897  max(u)=2.048";

// A scan slow enough to be seen running: a fine integration step over a long run.
constexpr const char* kSlowScan =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=166667\ntfinite=30\n";

}  // namespace

class WindowScanViewTest : public QObject {
    Q_OBJECT

  private slots:
    // The chart view's own tool-tip event and any timer leave the read-out alone while the
    // pointer stays near the point.
    void theTipStaysWhileThePointerStays() {
        Scanned scanned;
        QVERIFY(scanned.run());
        QLineSeries* e = scanned.window.errorSeries;
        const QPoint at = OnViewport(scanned.window, e, e->at(4)) + QPoint(2, -2);
        MoveTo(scanned.viewport(), at);
        QCOMPARE(scanned.readout().text(), QString(kAt16));
        QHelpEvent help(QEvent::ToolTip, at, scanned.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(scanned.viewport(), &help);
        // Longer than a tool tip would have stayed.
        QTest::qWait(1500);
        QVERIFY(scanned.readout().tip().shown());
        QVERIFY(scanned.readout().tip().label().isVisible());
        QCOMPARE(scanned.readout().text(), QString(kAt16));
    }

    // From point to point the tip follows, with each point's values, beside each point; off
    // the points it goes.
    void theTipFollowsFromPointToPoint() {
        Scanned scanned;
        QVERIFY(scanned.run());
        QLineSeries* e = scanned.window.errorSeries;
        const QPoint first = OnViewport(scanned.window, e, e->at(4));
        MoveTo(scanned.viewport(), first);
        QCOMPARE(scanned.readout().text(), QString(kAt16));
        const QPoint firstPlace = scanned.readout().tip().label().pos();
        const QPoint second = OnViewport(scanned.window, e, e->at(5));
        MoveTo(scanned.viewport(), second);
        QVERIFY2(scanned.readout().text().startsWith("alfa=1.700  e=1.861  max(u)="),
                 qPrintable(scanned.readout().text()));
        QVERIFY(scanned.readout().tip().shown());
        QCOMPARE(scanned.readout().tip().label().pos() - firstPlace, second - first);
        MoveTo(scanned.viewport(), (first + second) / 2 + QPoint(0, 40));
        QVERIFY(!scanned.readout().tip().shown());
        QVERIFY(scanned.readout().text().isEmpty());
    }

    // Over the dashed curve of the exact check the tip tells the degree and both e.
    void theExactCurveReadsOutWithTheExactCheck() {
        Scanned scanned;
        QVERIFY(scanned.run(/*exact=*/true));
        QLineSeries* exact = scanned.window.exactErrorSeries;
        // An abandoned check leaves no point: the points are found by their degree.
        QPointF at16;
        for (const QPointF& point : exact->points()) {
            if (std::abs(point.x() - 1.6) < 1e-3) at16 = point;
        }
        QVERIFY(at16.x() > 1.5);
        MoveTo(scanned.viewport(), OnViewport(scanned.window, exact, at16));
        const QString expected =
            QString(kAt16) + "\nс точной задержкой: e=" + QString::number(at16.y(), 'f', 3);
        QCOMPARE(scanned.readout().text(), expected);
        QVERIFY(scanned.readout().tip().shown());
        // Its own point, not the e curve's, is the one read when they lie apart.
        const std::optional<ScanPointReading> reading =
            scanned.readout().readingAt(OnViewport(scanned.window, exact, at16));
        QVERIFY(reading && reading->exactE);
        QCOMPARE(*reading->exactE, at16.y());
    }

    // An e axis counted in a power of ten (x1=1e-16): the pointer over a point of the curve
    // still finds it, and reads the value itself, not the number the axis shows.
    void aScaledCurveReadsOutItsValues() {
        QTemporaryDir folder;
        QFile small(TestDataFile("small_scan.txt"));
        QVERIFY(small.open(QIODevice::ReadOnly));
        const QByteArray text = small.readAll().replace("x1=1\n", "x1=1e-16\n");
        TestWindow made = MakeWindow(WriteFile(folder, "tiny.txt", text.constData()));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        QCoreApplication::processEvents();
        QVERIFY(window.errorSeries->count() >= 4);
        const QPointF shown = window.errorSeries->at(3);
        const std::optional<ScanPointReading> reading =
            window.chartTools().readout().readingAt(OnViewport(window, window.errorSeries, shown));
        QVERIFY(reading);
        QCOMPARE(reading->alfa, shown.x());
        QVERIFY2(reading->e > 1e-17 && reading->e < 1e-14, qPrintable(QString::number(reading->e)));
    }

    // The legend names the curves, the exact check's only while it is drawn, and lies inside
    // the plot area, which keeps its size.
    void theLegendNamesTheCurvesInsideThePlotArea() {
        Scanned scanned;
        QChart* chart = scanned.window.chartView->chart();
        QVERIFY(scanned.run());
        QCOMPARE(scanned.window.chartView->size(), QSize(742, 337));
        QVERIFY(chart->legend()->isVisible());
        MODAL_TRY_COMPARE(LegendNames(chart), (QStringList{"e(alfa)", "max(u)", "u0"}));
        QVERIFY(chart->plotArea().contains(LegendGround(chart)));
        const QRectF plot = chart->plotArea();
        chart->legend()->setVisible(false);
        QCoreApplication::processEvents();
        QCOMPARE(chart->plotArea(), plot);
        chart->legend()->setVisible(true);

        QVERIFY(scanned.run(/*exact=*/true));
        MODAL_TRY_COMPARE(LegendNames(chart),
                          (QStringList{"e(alfa)", "max(u)", "u0", "e(alfa) с точной задержкой"}));
        MODAL_TRY_VERIFY(chart->plotArea().contains(LegendGround(chart)));
        QCOMPARE(chart->plotArea(), plot);

        QVERIFY(scanned.run(/*exact=*/false));
        MODAL_TRY_COMPARE(LegendNames(chart), (QStringList{"e(alfa)", "max(u)", "u0"}));
    }

    // The legend keeps out of the degree markers' way at any size: in the top left corner
    // while they leave it free, in another corner where they would lie under it (the
    // example at the window's minimum size; a scan whose optimum lies at its left end).
    void theLegendKeepsOutOfTheMarkersWay_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<bool>("topLeft");
        QTest::newRow("the example, as laid out") << "alfa1=0.4\nalfa2=3" << false << true;
        QTest::newRow("the example, smallest") << "alfa1=0.4\nalfa2=3" << true << false;
        QTest::newRow("the optimum at the left end") << "alfa1=1.5\nalfa2=2.5" << false << false;
    }
    void theLegendKeepsOutOfTheMarkersWay() {
        QFETCH(QString, range);
        QFETCH(bool, minimum);
        QFETCH(bool, topLeft);
        QTemporaryDir folder;
        const QByteArray text =
            ("[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
             "[alfa]\n" +
             range +
             "\nalfastep=0.1\n[Model]\nfactor=20\n"
             "tfinite=30\n")
                .toUtf8();
        TestWindow made = MakeWindow(WriteFile(folder, "params.txt", text.constData()));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        if (minimum) window.resize(window.minimumSize());
        QVERIFY(RunScan(window));
        QChart* chart = window.chartView->chart();
        MODAL_TRY_VERIFY(!MarkerShapes(chart).isEmpty());
        QCoreApplication::processEvents();
        const QRectF legend = LegendGround(chart);
        QVERIFY(!legend.isEmpty());
        QVERIFY(chart->plotArea().contains(legend));
        for (const QRectF& shape : MarkerShapes(chart)) {
            QVERIFY2(!legend.intersects(shape),
                     qPrintable(QString("legend %1,%2 %3×%4 over %5,%6 %7×%8")
                                    .arg(legend.x())
                                    .arg(legend.y())
                                    .arg(legend.width())
                                    .arg(legend.height())
                                    .arg(shape.x())
                                    .arg(shape.y())
                                    .arg(shape.width())
                                    .arg(shape.height())));
        }
        const QPointF corner = chart->plotArea().topLeft();
        QCOMPARE(legend.left() - corner.x() < 10 && legend.top() - corner.y() < 10, topLeft);
    }

    // The host shows the latest progress in the title, at most ten times a second by its
    // clock, and gives the title back at the end.
    void theTitleShowsTheProgressAtItsPace() {
        QWidget window;
        window.setWindowTitle("Свой заголовок");
        const ChartParts parts = BuildChart(&window);
        ScanChart chart(parts);
        QPlainTextEdit logView;
        auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::hours(1));
        ScanTabs tabs(window, *parts.view, [] {});
        WindowHost host(window, logView, chart, tabs, [now] { return *now; });
        // A line that reaches the log shows that a delivery has happened.
        int delivered = 0;
        const auto deliveredOnce = [&] {
            const std::string line = "delivery " + std::to_string(++delivered);
            host.scanFeed().appendLine(line);
            return QTest::qWaitFor(
                [&] { return logView.toPlainText().contains(QString::fromStdString(line)); },
                kPatienceMs);
        };

        host.beginScan();
        host.scanFeed().scanProgress(1, 0.4f);
        QVERIFY(deliveredOnce());
        QCOMPARE(window.windowTitle(), QString("Расчет: степень 1, alfa=0.400, прошло 0.0 с"));
        *now += std::chrono::milliseconds(60);
        host.scanFeed().scanProgress(2, 0.5f);
        QVERIFY(deliveredOnce());
        QCOMPARE(window.windowTitle(), QString("Расчет: степень 1, alfa=0.400, прошло 0.0 с"));
        *now += std::chrono::milliseconds(40);
        QVERIFY(deliveredOnce());
        QCOMPARE(window.windowTitle(), QString("Расчет: степень 2, alfa=0.500, прошло 0.1 с"));
        // A long degree: the elapsed time goes on without a newer report.
        *now += std::chrono::milliseconds(4100);
        QVERIFY(deliveredOnce());
        QCOMPARE(window.windowTitle(), QString("Расчет: степень 2, alfa=0.500, прошло 4.2 с"));
        host.finishScan();
        QCOMPARE(window.windowTitle(), QString("Свой заголовок"));
    }

    // The window's title during a scan, and after it is stopped, fails or completes.
    void theWindowsTitleDuringAndAfterAScan() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString caption = "Модальный метод ситеза";
        {
            TestWindow made = MakeWindow(WriteFile(folder, "slow.txt", kSlowScan));
            made.window->startScan();
            QVERIFY(made.window->scanRunning());
            MODAL_TRY_VERIFY2(
                made.window->windowTitle().startsWith("Расчет: степень 1, alfa=0.400, "),
                qPrintable(made.window->windowTitle()));
            made.window->stopScan();
            QVERIFY(WaitForScanEnd(*made.window));
            QCOMPARE(made.window->windowTitle(), caption);
        }
        {
            // x1=0: the scan is refused.
            TestWindow made = MakeWindow(WriteFile(folder, "refused.txt", "[Data]\nx1=0\n"));
            QVERIFY(RunScan(*made.window));
            QCOMPARE(made.boxes->errors.size(), 1);
            QCOMPARE(made.window->windowTitle(), caption);
        }
        Scanned scanned;
        QVERIFY(scanned.run());
        QCOMPARE(scanned.window.windowTitle(), caption);
    }

    // The item comes after "Сохранить график…", and only once a scan has ended with points.
    void theSaveDataItem() {
        Scanned scanned;
        QStringList items;
        for (QAction* action : scanned.window.chartMenu->actions()) {
            if (!action->isSeparator()) items << action->text().remove(QLatin1Char('&'));
        }
        QCOMPARE(items.mid(0, 2),
                 (QStringList{"Скопировать график в буфер", "Скопировать окно в буфер"}));
        const qsizetype chartItem = items.indexOf("Сохранить график…");
        QVERIFY(chartItem >= 2);
        QCOMPARE(items.value(chartItem + 1), QString("Сохранить данные…"));
        QAction* save = scanned.window.chartTools().saveDataAction;
        QVERIFY(!save->isEnabled());
        QVERIFY(!scanned.window.chartTools().scanCsv());
        QVERIFY(scanned.run());
        QVERIFY(save->isEnabled());
        // During the next scan, disabled.
        scanned.window.startScan();
        QVERIFY(!save->isEnabled());
        QVERIFY(WaitForScanEnd(scanned.window));
        QVERIFY(save->isEnabled());
    }

    // The CSV is byte for byte what the batch's --csv writes for the same parameter file,
    // with the exact check's columns when the scan had it.
    void savesTheDataAsTheBatchWritesThem_data() {
        QTest::addColumn<bool>("exact");
        QTest::newRow("model only") << false;
        QTest::newRow("with the exact check") << true;
    }
    void savesTheDataAsTheBatchWritesThem() {
        QFETCH(bool, exact);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Scanned scanned;
        QVERIFY(scanned.run(exact));
        // A later change of the check does not change the scan's table.
        scanned.window.exactDelayAction->setChecked(!exact);
        const QString saved = folder.filePath("window");
        auto asked = std::make_shared<QStringList>();
        scanned.window.chartTools().setDataSeams(Choosing(saved, asked));
        scanned.window.chartTools().saveDataAction->trigger();
        QVERIFY(scanned.made.boxes->errors.isEmpty());
        QCOMPARE(*asked, (QStringList{"Сохранить данные", "Таблица CSV (*.csv)"}));

        const std::filesystem::path batch = folder.filePath("batch.csv").toStdString();
        std::vector<std::string> arguments = {"--batch", "--params",
                                              TestDataFile("small_scan.txt").string(), "--csv",
                                              batch.string()};
        if (exact) arguments.push_back("--exact-delay");
        const testing::ProcessOutcome run = testing::RunProcess(MODAL_EXECUTABLE, arguments);
        QCOMPARE(run.exitStatus, 0);
        const std::string expected = ReadAll(batch);
        QVERIFY(expected.starts_with(exact ? "alfa,e,uMax,u0,e_exact,uMax_exact\n"
                                           : "alfa,e,uMax,u0\n"));
        QCOMPARE(std::count(expected.begin(), expected.end(), '\n'), 9);
        QCOMPARE(QString::fromStdString(ReadAll(saved.toStdString() + ".csv")),
                 QString::fromStdString(expected));
    }

    // A target that cannot be written: the exports' error text in the window's box, and no
    // file left behind; the parameter file in use is never overwritten.
    void aFailedSaveShowsTheExportsErrorAndLeavesNoFile() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Scanned scanned;
        QVERIFY(scanned.run());
        // A folder where the file should go.
        const QString taken = folder.filePath("taken.csv");
        QVERIFY(QDir().mkdir(taken));
        scanned.window.chartTools().setDataSeams(Choosing(taken));
        scanned.window.chartTools().saveDataAction->trigger();
        QCOMPARE(scanned.made.boxes->errors.size(), 1);
        QVERIFY2(scanned.made.boxes->errors[0].contains("Не удалось записать файл " + taken + ": "),
                 qPrintable(scanned.made.boxes->errors[0]));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"taken.csv"});
        QVERIFY(QDir(taken).isEmpty());

        const std::filesystem::path params = folder.filePath("params.txt").toStdString();
        std::filesystem::copy_file(TestDataFile("small_scan.txt"), params);
        const std::string paramsText = ReadAll(params);
        TestWindow made = MakeWindow(params);
        made.window->show();
        QVERIFY(RunScan(*made.window));
        made.window->chartTools().setDataSeams(Choosing(QString::fromStdString(params.string())));
        made.window->chartTools().saveDataAction->trigger();
        QCOMPARE(made.boxes->errors.size(), 1);
        QVERIFY2(made.boxes->errors[0].contains("это файл параметров"),
                 qPrintable(made.boxes->errors[0]));
        QCOMPARE(ReadAll(params), paramsText);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_scan_view_test, modal::test::WindowScanViewTest)
#include "window_scan_view_test.moc"
