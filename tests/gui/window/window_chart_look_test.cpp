// SPDX-License-Identifier: GPL-3.0-or-later
// The scan chart as an engineer reads it: axis titles in their curves' colours, one grid,
// no curve on the frame at any range (tiny, huge, one point, zoomed), clean tick labels, a
// lone point shown, the u0 line labelled and the degrees a scan found marked where they
// lie, their labels clear of the other markers' lines.
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include "gui/chart/chart_markers.h"
#include "gui/chart/chart_setup.h"
#include "gui/chart/scan_chart.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/support/scene_labels.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// How many rows between `top` and `bottom` are grey or black at `x` or beside it (an
// antialiased line between two pixel columns shades both).
int darkAround(const QImage& image, double x, int top, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        bool dark = false;
        for (int column = int(x) - 1; column <= int(x) + 1; ++column) {
            const QColor c = image.pixelColor(column, y);
            dark = dark || (qGray(c.rgb()) < 180 && std::abs(c.red() - c.blue()) < 30);
        }
        if (dark) ++count;
    }
    return count;
}

int reddish(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - c.green() >= 60 && c.red() - c.blue() >= 60) ++count;
        }
    }
    return count;
}

// Labels without rounding noise: no exponent form (values far from one are counted in a
// power of ten named in the axis's title), no "-0" for zero, no long tails of digits.
void verifyCleanLabels(const QChart& chart) {
    const QStringList labels = TickLabels(*chart.scene());
    QVERIFY2(labels.size() >= 6, qPrintable(labels.join(' ')));
    for (const QString& label : labels) {
        QVERIFY2(!label.contains('e'), qPrintable(label));
        QVERIFY2(!(label.startsWith('-') && label.toDouble() == 0), qPrintable(label));
        QVERIFY2(label.size() <= 8, qPrintable(label));
    }
}

// Every point of `series` strictly inside the plot area, a few pixels off its frame.
void verifyInside(QChart& chart, QLineSeries* series) {
    const QRectF area = chart.plotArea();
    QVERIFY(series->count() > 0);
    for (const QPointF& point : series->points()) {
        const QPointF shown = chart.mapToPosition(point, series);
        QVERIFY2(area.adjusted(2, 2, -2, -2).contains(shown),
                 qPrintable(QStringLiteral("%1 at %2,%3 outside %4,%5 %6x%7")
                                .arg(series->objectName())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())));
    }
}

// The axis's title with the factor of the power of ten it counts in, if any.
QString titled(const char* title, const QValueAxis* axis) {
    const int exponent = ShownExponent(axis);
    if (exponent == 0) return QString::fromUtf8(title);
    return QString::fromUtf8(title) + QStringLiteral(", ×1e%1").arg(exponent);
}

// No marker's label crossed by another marker's line (its half width and a pixel beside),
// every label inside the plot area.
void verifyLabelsClearOfLines(const ChartMarkerLayer& layer, const QRectF& area) {
    const std::vector<ChartMarkerLayer::Placed> placed = layer.placedMarkers();
    std::vector<QRectF> labels;
    for (const ChartMarkerLayer::Placed& marker : placed) labels.push_back(marker.labelRect);
    if (const std::optional<QRectF> limit = layer.limitLabelRect()) labels.push_back(*limit);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY2(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(labels[i]),
                 qPrintable(QString::number(i)));
        for (std::size_t j = 0; j < placed.size(); ++j) {
            const double x = placed[j].line.x1();
            const bool crossed = x > labels[i].left() - 2 && x < labels[i].right() + 2;
            QVERIFY2(!crossed, qPrintable(QStringLiteral("label %1 (%2..%3) under line %4 at %5")
                                              .arg(i)
                                              .arg(labels[i].left())
                                              .arg(labels[i].right())
                                              .arg(j)
                                              .arg(x)));
        }
    }
}

// small_scan.txt with some of its values replaced ("x1=1" → "x1=1e-16").
QByteArray smallScanWith(const QStringList& replaced) {
    QFile file(QString::fromStdString(TestDataFile("small_scan.txt").string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    for (const QString& line : replaced) {
        const QString key = line.section('=', 0, 0);
        text.replace(QRegularExpression(QStringLiteral("\\n%1=[^\\n]*").arg(key)), "\n" + line);
    }
    return text.toUtf8();
}

// A window shown at its own size, after the scan of `parameters`.
struct ScannedWindow {
    TestWindow made;
    MainWindow& window;
    explicit ScannedWindow(const std::filesystem::path& parameters)
        : made(MakeWindow(parameters)), window(*made.window) {
        window.show();
    }
    bool scan() {
        if (!QTest::qWaitForWindowExposed(&window, kPatienceMs) || !RunScan(window)) return false;
        QCoreApplication::processEvents();
        return made.boxes->errors.isEmpty();
    }
    QChart& chart() const { return *window.chartView->chart(); }
    const ChartMarkerLayer& markers() const { return *window.scanChart().markers(); }
};

}  // namespace

class WindowChartLookTest : public QObject {
    Q_OBJECT

  private slots:
    void axisTitlesTakeTheirCurvesColoursAndOneGridIsDrawn() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QValueAxis* left = AxisAt(window.errorSeries, Qt::AlignLeft);
        QValueAxis* right = AxisAt(window.controlPeakSeries, Qt::AlignRight);
        QValueAxis* bottom = AxisAt(window.errorSeries, Qt::AlignBottom);
        QCOMPARE(left->titleBrush().color(), QColor(0, 0, 255));    // e
        QCOMPARE(right->titleBrush().color(), QColor(0, 128, 0));   // peak control
        QCOMPARE(bottom->titleBrush().color(), QColor(Qt::black));  // alfa
        QVERIFY(left->isGridLineVisible());
        QVERIFY(bottom->isGridLineVisible());
        QVERIFY(!right->isGridLineVisible());
        QVERIFY(!right->isMinorGridLineVisible());
    }

    // Every plotted point lies strictly inside the plot area, the u0 line included, which
    // the rounded limits used to put on the frame.
    void noCurveLiesOnTheFrame() {
        ScannedWindow scanned(TestDataFile("small_scan.txt"));
        QVERIFY(scanned.scan());
        const QRectF area = scanned.chart().plotArea();
        for (QLineSeries* series : {scanned.window.errorSeries, scanned.window.controlPeakSeries,
                                    scanned.window.u0LimitSeries}) {
            QVERIFY(series->count() > 0);
            for (const QPointF& point : series->points()) {
                const QPointF shown = scanned.chart().mapToPosition(point, series);
                QVERIFY2(shown.y() > area.top() + 2 && shown.y() < area.bottom() - 2,
                         qPrintable(series->objectName()));
            }
        }
        // The limit, 2, was the top of the rounded range 0..2 before the margin.
        QValueAxis* right = AxisAt(scanned.window.u0LimitSeries, Qt::AlignRight);
        QVERIFY(right->max() > 2.0);
    }

    void aLonePointShowsAsAMarker() {
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "one.txt",
                                    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                                    "[alfa]\nalfa1=1.2\nalfa2=1.25\nalfastep=0.1\n"
                                    "[Model]\nfactor=20\ntfinite=30\n");
        ScannedWindow scanned(file);
        QVERIFY(scanned.scan());
        QCOMPARE(scanned.window.errorSeries->count(), 1);
        QVERIFY(scanned.window.errorSeries->pointsVisible());
        QVERIFY(scanned.window.controlPeakSeries->pointsVisible());
        // Drawn: blue pixels around the point.
        const QImage image = scanned.window.chartView->grab().toImage();
        const QPointF shown = scanned.chart().mapToPosition(scanned.window.errorSeries->at(0),
                                                            scanned.window.errorSeries);
        int blue = 0;
        for (int y = int(shown.y()) - 4; y <= int(shown.y()) + 4; ++y) {
            for (int x = int(shown.x()) - 4; x <= int(shown.x()) + 4; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() - c.red() > 60 && c.blue() - c.green() > 60) ++blue;
            }
        }
        QVERIFY2(blue > 10, qPrintable(QString::number(blue)));

        // A longer scan draws lines again, without markers.
        TestWindow longer = MakeWindow(TestDataFile("small_scan.txt"));
        QVERIFY(RunScan(*longer.window));
        QVERIFY(!longer.window->errorSeries->pointsVisible());
    }

    void theLimitLineIsLabelledAtItsRightEnd() {
        ScannedWindow scanned(TestDataFile("small_scan.txt"));
        QVERIFY(scanned.scan());
        QLineSeries* limit = scanned.window.u0LimitSeries;
        const QPointF end = scanned.chart().mapToPosition(limit->at(limit->count() - 1), limit);
        const std::optional<QRectF> label = scanned.markers().limitLabelRect();
        QVERIFY(label.has_value());
        QVERIFY(label->right() <= end.x());
        QVERIFY(label->right() > end.x() - 10);
        QVERIFY(label->bottom() <= end.y());
        QVERIFY(label->bottom() > end.y() - 4);
        const QImage image = scanned.window.chartView->grab().toImage();
        QVERIFY(reddish(image, label->toAlignedRect()) > 5);
    }

    // small_scan.txt: the limit is first exceeded at 1.6, e is least at 1.7.
    void markersStandOnTheDegreesTheScanFound() {
        ScannedWindow scanned(TestDataFile("small_scan.txt"));
        QVERIFY(scanned.scan());
        const std::vector<DegreeMarker>& markers = scanned.markers().markers();
        // Exactly on the scanned degrees (1.2 plus steps of 0.1 in single precision).
        const QList<QPointF>& degrees = scanned.window.errorSeries->points();
        QCOMPARE(degrees.size(), 8);
        QCOMPARE(markers.size(), std::size_t(2));
        QCOMPARE(markers[0].alfa, degrees[4].x());
        QCOMPARE(markers[0].label, QString::fromUtf8("alfaопт=alfa**=1.600"));
        QVERIFY(markers[0].strong);
        QCOMPARE(markers[1].alfa, degrees[5].x());
        QCOMPARE(markers[1].label, QString::fromUtf8("alfa*=1.700"));
        QVERIFY(!markers[1].strong);

        const QRectF area = scanned.chart().plotArea();
        const std::vector<ChartMarkerLayer::Placed> placed = scanned.markers().placedMarkers();
        QCOMPARE(placed.size(), std::size_t(2));
        const QImage image = scanned.window.chartView->grab().toImage();
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const double x =
                scanned.chart()
                    .mapToPosition(QPointF(markers[i].alfa, 0), scanned.window.errorSeries)
                    .x();
            QCOMPARE(placed[i].line, QLineF(x, area.top(), x, area.bottom()));
            QVERIFY(area.contains(placed[i].labelRect.topLeft()));
            // Drawn: the line's pixel column is dark over much of the plot's height (a
            // dashed line for the thin ones).
            const int dark = darkAround(image, x, int(area.top()), int(area.bottom()));
            QVERIFY2(dark > area.height() / 3, qPrintable(QString::number(dark)));
        }
        // Labels on rows of their own: neighbouring degrees' labels do not overlap.
        QVERIFY(!placed[0].labelRect.intersects(placed[1].labelRect));
    }

    void markersFollowTheAxesAndGoWithTheNextScan() {
        QTemporaryDir folder;
        QFile::copy(QString::fromStdString(TestDataFile("small_scan.txt").string()),
                    folder.filePath("params.txt"));
        ScannedWindow scanned(folder.filePath("params.txt").toStdString());
        QVERIFY(scanned.scan());
        // A narrower window moves them with their degrees.
        scanned.window.resize(WindowSizeFor(scanned.window, QSize(600, 607)));
        MODAL_TRY_COMPARE(scanned.window.chartView->width(), 600);
        QCoreApplication::processEvents();
        const QPointF optimum = scanned.window.errorSeries->at(4);
        const double x = scanned.chart().mapToPosition(optimum, scanned.window.errorSeries).x();
        QCOMPARE(scanned.markers().placedMarkers().at(0).line.x1(), x);
        // The next scan takes them away; this one (an empty range) finds no degree.
        WriteFile(folder, "params.txt", "[alfa]\nalfa1=2\nalfa2=1\nalfastep=0.1\n");
        QVERIFY(RunScan(scanned.window));
        QCOMPARE(scanned.window.errorSeries->count(), 0);
        QVERIFY(scanned.markers().markers().empty());
        QVERIFY(scanned.markers().placedMarkers().empty());
    }

    // For any scan's values, every curve lies inside its axes off the frame, with round
    // ticks and clean labels; values far from one are counted in a power of ten that the
    // axis's title names. The axes are fitted afresh for each scan: each row's scan follows
    // one of the plain small_scan.txt, and the next plain scan goes back to plain numbers. A
    // zoom keeps the unit and the clean labels.
    void axesFitEveryScan_data() {
        QTest::addColumn<QStringList>("replaced");
        QTest::addColumn<int>("points");
        QTest::newRow("plain") << QStringList{} << 8;
        QTest::newRow("tiny e") << QStringList{"x1=1e-16"} << 8;
        QTest::newRow("tinier e") << QStringList{"x1=1e-30"} << 8;
        QTest::newRow("huge e") << QStringList{"x1=1e30"} << 8;
        QTest::newRow("one point") << QStringList{"alfa1=1.6", "alfa2=1.65"} << 1;
        QTest::newRow("tiny and one point")
            << QStringList{"x1=1e-16", "alfa1=1.6", "alfa2=1.65"} << 1;
    }
    void axesFitEveryScan() {
        QFETCH(QStringList, replaced);
        QFETCH(int, points);
        QTemporaryDir folder;
        const QByteArray plain = smallScanWith({});
        const auto parameters = WriteFile(folder, "params.txt", plain.constData());
        ScannedWindow scanned(parameters);
        QVERIFY(scanned.scan());
        WriteFile(folder, "params.txt", smallScanWith(replaced).constData());
        QVERIFY(scanned.scan());
        QChart& chart = scanned.chart();
        QCOMPARE(scanned.window.errorSeries->count(), points);
        QValueAxis* left = AxisAt(scanned.window.errorSeries, Qt::AlignLeft);
        QValueAxis* right = AxisAt(scanned.window.controlPeakSeries, Qt::AlignRight);
        QValueAxis* bottom = AxisAt(scanned.window.errorSeries, Qt::AlignBottom);
        for (QLineSeries* series : {scanned.window.errorSeries, scanned.window.controlPeakSeries,
                                    scanned.window.u0LimitSeries}) {
            verifyInside(chart, series);
        }
        QCOMPARE(left->titleText(), titled("e(alfa)", left));
        QCOMPARE(right->titleText(), titled("u(alfa)", right));
        QCOMPARE(ShownExponent(bottom), 0);
        const bool farFromOne = replaced.join(' ').contains("x1=1e");
        QCOMPARE(ShownExponent(left) != 0, farFromOne);
        verifyCleanLabels(chart);

        // A zoom into the middle: the unit stays, the labels stay clean.
        const int exponent = ShownExponent(left);
        const QRectF area = chart.plotArea();
        chart.zoomIn(area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4,
                                   -area.height() / 4));
        QVERIFY(scanned.window.scanChart().zoomed());
        QCoreApplication::processEvents();
        QCOMPARE(ShownExponent(left), exponent);
        QCOMPARE(left->titleText(), titled("e(alfa)", left));
        verifyCleanLabels(chart);

        // The next plain scan counts in plain numbers again.
        WriteFile(folder, "params.txt", plain.constData());
        QVERIFY(scanned.scan());
        QCOMPARE(ShownExponent(left), 0);
        QCOMPARE(left->titleText(), QString::fromUtf8("e(alfa)"));
        verifyInside(chart, scanned.window.errorSeries);
        verifyCleanLabels(chart);
    }

    // At any size, and with the refined optimum's line close beside the others, no
    // marker's label (nor the u0 label) lies under another marker's line: the window after a
    // scan, and the chart on its own as the plot export draws it.
    void markerLabelsStayClearOfOtherLines_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("classic") << QSize(742, 607);
        QTest::newRow("narrow") << QSize(600, 520);
        QTest::newRow("minimum") << QSize(440, 500);
        QTest::newRow("wide") << QSize(1200, 700);
    }
    void markerLabelsStayClearOfOtherLines() {
        QFETCH(QSize, size);
        ScannedWindow scanned(TestDataFile("small_scan.txt"));
        scanned.window.resize(WindowSizeFor(scanned.window, size));
        QVERIFY(scanned.scan());
        MODAL_TRY_COMPARE(scanned.window.width(), size.width());
        QCoreApplication::processEvents();
        QCOMPARE(scanned.markers().placedMarkers().size(), std::size_t(2));
        verifyLabelsClearOfLines(scanned.markers(), scanned.chart().plotArea());

        // Four lines within 0.1 of each other, the chart at the plot's sizes.
        const int plotWidth = size.width();
        const int plotHeight = size.height() - 270;
        QWidget host;
        const ChartParts parts = BuildChart(&host);
        ScanChart chart(parts);
        host.resize(plotWidth, plotHeight);
        parts.view->setGeometry(0, 0, plotWidth, plotHeight);
        for (int step = 0; step <= 7; ++step) {
            const double alfa = 1.2 + 0.1 * step;
            chart.addPoint(SeriesPosition::Error, alfa, 3 - (alfa - 1.7) * (alfa - 1.7));
            chart.addPoint(SeriesPosition::Control, alfa, alfa * alfa - 0.5);
            chart.addPoint(SeriesPosition::Limit, alfa, 2);
        }
        chart.flush();
        chart.setSummary(ScanSummary{1.7f, 1.6f, 1.6f, 1.63f});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, kPatienceMs));
        QCoreApplication::processEvents();
        QCOMPARE(chart.markers()->placedMarkers().size(), std::size_t(3));
        verifyLabelsClearOfLines(*chart.markers(), parts.chart->plotArea());
    }

    void summaryMarkers_data() {
        QTest::addColumn<std::optional<float>>("alfaStar");
        QTest::addColumn<std::optional<float>>("alfaStarStar");
        QTest::addColumn<std::optional<float>>("optimum");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<bool>>("strong");
        const std::optional<float> none;
        QTest::newRow("limit exceeded below the minimum")
            << std::optional(1.7f) << std::optional(1.6f) << std::optional(1.6f)
            << QStringList{"alfaопт=alfa**=1.600", "alfa*=1.700"} << QList<bool>{true, false};
        QTest::newRow("minimum below the limit")
            << std::optional(1.2f) << std::optional(1.6f) << std::optional(1.2f)
            << QStringList{"alfaопт=alfa*=1.200", "alfa**=1.600"} << QList<bool>{true, false};
        QTest::newRow("all three on one degree")
            << std::optional(0.5f) << std::optional(0.5f) << std::optional(0.5f)
            << QStringList{"alfaопт=alfa*=alfa**=0.500"} << QList<bool>{true};
        QTest::newRow("nothing found") << none << none << none << QStringList{} << QList<bool>{};
    }
    void summaryMarkers() {
        QFETCH(std::optional<float>, alfaStar);
        QFETCH(std::optional<float>, alfaStarStar);
        QFETCH(std::optional<float>, optimum);
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, strong);
        const std::vector<DegreeMarker> markers =
            SummaryMarkers(ScanSummary{alfaStar, alfaStarStar, optimum});
        QCOMPARE(qsizetype(markers.size()), labels.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            QCOMPARE(markers[i].label, labels[qsizetype(i)]);
            QCOMPARE(markers[i].strong, strong[qsizetype(i)]);
        }
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_chart_look_test, modal::test::WindowChartLookTest)
#include "window_chart_look_test.moc"
