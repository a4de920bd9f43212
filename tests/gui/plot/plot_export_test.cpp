// SPDX-License-Identifier: GPL-3.0-or-later
// --plot end to end: the chart drawn offscreen into SVG and PNG files, its axes at any range
// and its texts sized in pixels; in-process, the drawing of a request's degree markers (their
// labels clear of the other markers' lines) and zoomed ranges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gui/plot/plot_export.h"
#include "support/batch_fixture.h"
#include "support/export_target_tests.h"
#include "support/folder_files.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ExportFormat;
using modal::testing::ExportTarget;
using modal::testing::ProcessOutcome;
using modal::testing::ReadBytes;

INSTANTIATE_TEST_SUITE_P(Plot, ExportTarget,
                         ::testing::Values(ExportFormat{"Svg", "--plot", ".svg"},
                                           ExportFormat{"Png", "--plot", ".png"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels of a colour, near enough to allow for antialiasing at the curve's edges.
int pixelsNear(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 &&
                std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

// The texts of the SVG in the order drawn. The generator splits a label where its script
// changes: "alfaопт=alfa**=1.600" comes as "alfa", "опт=", "alfa**=1.600".
std::vector<std::string> svgRuns(const fs::path& path) {
    static const QRegularExpression text(QStringLiteral(R"(<text[^>]*>([^<]*)</text>)"));
    std::vector<std::string> runs;
    const QString svg = QString::fromStdString(ReadBytes(path));
    for (const QRegularExpressionMatch& match : text.globalMatch(svg)) {
        runs.push_back(match.captured(1).trimmed().toStdString());
    }
    return runs;
}

// Whether a whole label is drawn: neighbouring runs that together make exactly it.
bool drawn(const std::vector<std::string>& runs, const std::string& label) {
    for (std::size_t first = 0; first < runs.size(); ++first) {
        std::string joined;
        for (std::size_t last = first; last < runs.size() && joined.size() < label.size(); ++last) {
            joined += runs[last];
            if (joined == label) return true;
        }
    }
    return false;
}

std::string listed(const std::vector<std::string>& runs) {
    std::string list;
    for (const std::string& run : runs) list += run + '|';
    return list;
}

// A group of the SVG: its attributes and what it holds.
struct SvgGroup {
    QString attributes;
    QString body;
};

std::vector<SvgGroup> svgGroups(const QString& svg) {
    static const QRegularExpression group(QStringLiteral(R"re(<g ([^>]*)>(.*?)</g>)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    std::vector<SvgGroup> groups;
    for (const QRegularExpressionMatch& match : group.globalMatch(svg)) {
        groups.push_back({match.captured(1), match.captured(2)});
    }
    return groups;
}

// The translation of a group (QSvgGenerator writes "matrix(1,0,0,1,dx,dy)" for the curves).
QPointF translationOf(const QString& attributes) {
    static const QRegularExpression matrix(
        QStringLiteral(R"re(transform="matrix\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\)")re"));
    const QRegularExpressionMatch match = matrix.match(attributes);
    if (!match.hasMatch()) return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// The points of the lines drawn in `colour`, in the picture's coordinates.
std::vector<QPointF> strokedPoints(const QString& svg, const QString& colour) {
    static const QRegularExpression polyline(
        QStringLiteral(R"re(<polyline[^>]*points="([^"]*)")re"));
    std::vector<QPointF> points;
    for (const SvgGroup& group : svgGroups(svg)) {
        if (!group.attributes.contains(QStringLiteral("stroke=\"%1\"").arg(colour))) continue;
        const QPointF offset = translationOf(group.attributes);
        for (const QRegularExpressionMatch& match : polyline.globalMatch(group.body)) {
            for (const QString& pair : match.captured(1).split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(',');
                if (xy.size() == 2)
                    points.emplace_back(QPointF(xy[0].toDouble(), xy[1].toDouble()) + offset);
            }
        }
    }
    return points;
}

// The plot area's top and bottom: the ends of the vertical axes' lines, the highest and the
// lowest point drawn in the axes' colour (their ticks reach no further).
std::pair<double, double> plotTopAndBottom(const QString& svg) {
    const std::vector<QPointF> points = strokedPoints(svg, QStringLiteral("#d6d6d6"));
    if (points.empty()) return {0, 0};
    const auto [top, bottom] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    return {top->y(), bottom->y()};
}

// The texts that read as numbers: the axes' tick labels.
std::vector<std::string> numericRuns(const std::vector<std::string>& runs) {
    std::vector<std::string> numbers;
    for (const std::string& run : runs) {
        bool number = false;
        QString::fromStdString(run).toDouble(&number);
        if (number) numbers.push_back(run);
    }
    return numbers;
}

TEST_F(BatchCommandLine, PlotMarksTheScansDegrees) {
    const fs::path svg = dir_ / "scan.svg";
    const ProcessOutcome outcome =
        run({"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--plot", svg.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::vector<std::string> runs = svgRuns(svg);
    EXPECT_TRUE(drawn(runs, "alfaопт=alfa**=1.600")) << listed(runs);
    EXPECT_TRUE(drawn(runs, "alfa*=1.700")) << listed(runs);
}

TEST_F(BatchCommandLine, PngShowsTheThreeCurvesAtTheChartSize) {
    const fs::path png = dir_ / "scan.png";
    const ProcessOutcome outcome =
        run({"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--plot", png.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(742, 337));
    EXPECT_GT(pixelsNear(image, QColor(0, 0, 255)), 100);  // e
    EXPECT_GT(pixelsNear(image, QColor(0, 128, 0)), 100);  // control level
    EXPECT_GT(pixelsNear(image, QColor(255, 0, 0)), 100);  // limit
}

TEST_F(BatchCommandLine, SvgHasTheRequestedSizeTitlesAndCurves) {
    const fs::path svg = dir_ / "scan.SVG";
    const ProcessOutcome outcome = run({"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--plot",
                                        svg.string(), "--size", "1000x500"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(1000, 500));
    const std::string text = ReadBytes(svg);
    for (const char* expected :
         {"Зависимость e(alfa)", ">alfa<", ">e(alfa)<", ">u(alfa)<", "stroke=\"#0000ff\"",
          "stroke=\"#008000\"", "stroke=\"#ff0000\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

// A plot of the example with some of its lines replaced, and what its axes must show.
struct PlottedAxes {
    const char* name;
    std::vector<std::string> replaced;  // "x1=1e-16" replaces the example's "x1=…"
    std::vector<std::string> options;   // before --plot
    std::vector<std::string> titles;    // the vertical axes' titles
    bool lonePoint = false;             // a single degree, drawn as a marker
};

class PlotAxes : public BatchCommandLine, public ::testing::WithParamInterface<PlottedAxes> {};

// For any values, both curves lie inside the plot area, off its frame; the tick labels read
// cleanly (no exponent form, no "-0", no long tails of digits), and values far from one are
// counted in a power of ten that the axis's title names.
TEST_P(PlotAxes, EveryCurveInsideItsAxesWithCleanLabels) {
    const PlottedAxes& plotted = GetParam();
    std::string text = ReadBytes(MODAL_EXAMPLE_PARAMS);
    for (const std::string& line : plotted.replaced) {
        const std::string key = line.substr(0, line.find('=') + 1);
        const std::size_t at = text.find("\n" + key);
        ASSERT_NE(at, std::string::npos) << key;
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
    }
    const fs::path svg = dir_ / "plot.svg";
    std::vector<std::string> arguments = {"--batch", "--params",
                                          writeParams("params.txt", text).string()};
    arguments.insert(arguments.end(), plotted.options.begin(), plotted.options.end());
    arguments.insert(arguments.end(), {"--plot", svg.string()});
    const ProcessOutcome outcome = run(arguments);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;

    const std::vector<std::string> runs = svgRuns(svg);
    for (const std::string& title : plotted.titles) {
        EXPECT_TRUE(drawn(runs, title)) << title << " in " << listed(runs);
    }
    const std::vector<std::string> numbers = numericRuns(runs);
    EXPECT_GE(numbers.size(), 15u) << listed(runs);
    for (const std::string& number : numbers) {
        EXPECT_EQ(number.find_first_of("eE"), std::string::npos) << number;
        EXPECT_FALSE(number.front() == '-' && std::stod(number) == 0) << number;
        EXPECT_LE(number.size(), 8u) << number;
    }
    const QString picture = QString::fromStdString(ReadBytes(svg));
    const auto [top, bottom] = plotTopAndBottom(picture);
    ASSERT_GT(bottom - top, 100);
    for (const char* colour : {"#0000ff", "#008000"}) {
        const std::vector<QPointF> points = strokedPoints(picture, QString::fromLatin1(colour));
        if (!plotted.lonePoint) {
            EXPECT_GT(points.size(), 2u) << colour;
        }
        for (const QPointF& point : points) {
            EXPECT_GT(point.y(), top + 2) << colour;
            EXPECT_LT(point.y(), bottom - 2) << colour;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PlotAxes,
    ::testing::Values(
        PlottedAxes{"Example", {}, {}, {"e(alfa)", "u(alfa)"}},
        PlottedAxes{"TinyE", {"x1=1e-16"}, {}, {"e(alfa), ×1e-16", "u(alfa)"}},
        PlottedAxes{"TinierE", {"x1=1e-30"}, {}, {"e(alfa), ×1e-30", "u(alfa)"}},
        PlottedAxes{"HugeE", {"x1=1e30"}, {}, {"e(alfa), ×1e30", "u(alfa)"}},
        PlottedAxes{"OnePoint", {"alfa1=1.6", "alfa2=1.65"}, {}, {"e(alfa)", "u(alfa)"}, true},
        PlottedAxes{"ResponseOfADegreeNearZero",
                    {},
                    {"--response", "0.000001"},
                    {"x(t), ×1e-17", "u(t), ×1e-18"}},
        PlottedAxes{"ResponseNegativeControl", {"Ku=-2"}, {"--response", "1.6"}, {"x(t)", "u(t)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// SVG texts carry their unit, and the size they were laid out at: the chart's 9-point texts
// are 12 pixels at the 96 dpi of the offscreen screen, the markers' 8-point labels 10.67.
// Other renderers then draw them as the PNG shows them, the title's runs (split where the
// script changes) meeting without a gap.
TEST_F(BatchCommandLine, SvgTextSizesCarryPixels) {
    // The program draws on the offscreen platform; its resolution and fonts, measured here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "plot_export_test";
    static char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    const double pixelsPerPoint = QWidget().logicalDpiY() / 72.0;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--response", "1.6"}}) {
        const fs::path svg = dir_ / "sized.svg";
        std::vector<std::string> arguments = {"--batch", "--params", MODAL_EXAMPLE_PARAMS};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"--plot", svg.string()});
        const ProcessOutcome outcome = run(arguments);
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const QString picture = QString::fromStdString(ReadBytes(svg));

        static const QRegularExpression size(QStringLiteral(R"re(font-size="([^"]*)")re"));
        int sizes = 0;
        for (const QRegularExpressionMatch& match : size.globalMatch(picture)) {
            const QString value = match.captured(1);
            ASSERT_TRUE(value.endsWith(QStringLiteral("px"))) << value.toStdString();
            const double pixels = value.chopped(2).toDouble();
            const bool chartText = std::fabs(pixels - 9 * pixelsPerPoint) < 0.01;
            const bool markerText = std::fabs(pixels - 8 * pixelsPerPoint) < 0.01;
            EXPECT_TRUE(chartText || markerText) << value.toStdString();
            ++sizes;
        }
        EXPECT_GT(sizes, 20);
    }
    // The title's runs, "Зависимость " and "e(alfa) ", placed as wide as the stated size makes
    // the first.
    const fs::path svg = dir_ / "title.svg";
    ASSERT_EQ(run({"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--plot", svg.string()}).exitStatus,
              0);
    static const QRegularExpression run(QStringLiteral(
        R"re(<text [^>]*x="([0-9.]+)"[^>]*font-family="([^"]*)" font-size="([0-9.]+)px"[^>]*>([^<]*)</text>)re"));
    std::vector<QRegularExpressionMatch> title;
    for (const QRegularExpressionMatch& match :
         run.globalMatch(QString::fromStdString(ReadBytes(svg)))) {
        if (match.captured(4).trimmed() == QString::fromUtf8("Зависимость") ||
            match.captured(4).trimmed() == QStringLiteral("e(alfa)")) {
            title.push_back(match);
        }
        if (title.size() == 2) break;
    }
    ASSERT_EQ(title.size(), 2u);
    QFont font(title[0].captured(2));
    font.setPixelSize(1);
    font.setPixelSize(static_cast<int>(std::lround(title[0].captured(3).toDouble())));
    const double width = QFontMetricsF(font).horizontalAdvance(title[0].captured(4));
    const double gap = title[1].captured(1).toDouble() - title[0].captured(1).toDouble() - width;
    EXPECT_LT(std::fabs(gap), 1.5) << "a gap of " << gap << " pixels in the title";
}

TEST_F(BatchCommandLine, UnwritablePlotFailsWithoutAPartialFile) {
    const fs::path png = dir_ / "missing" / "scan.png";
    const ProcessOutcome outcome =
        run({"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--plot", png.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find(png.string()), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("Для оптимальной степени устойчивости"), std::string::npos);
    EXPECT_FALSE(fs::exists(png));
}

// A request drawn in this process, and labels its SVG shows or must not show.
struct DrawnRequest {
    const char* name;
    std::optional<modal::ScanSummary> summary;
    std::optional<modal::ScanAxisRanges> ranges;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
    double eScale = 1;  // e's values times this
};

class PlotRequestDrawing : public BatchCommandLine,
                           public ::testing::WithParamInterface<DrawnRequest> {};

// A scan of degrees 0.4 to 1.9: e falling, the control level rising across the limit 2.
modal::ScanSeries exampleSeries(double eScale = 1) {
    modal::ScanSeries series;
    for (int step = 0; step <= 15; ++step) {
        const double alfa = 0.4 + 0.1 * step;
        series[0].push_back({alfa, eScale * 8 / (1 + 3 * (alfa - 0.4))});
        series[1].push_back({alfa, 0.1 + alfa * alfa});
        series[2].push_back({alfa, 2});
    }
    return series;
}

TEST_P(PlotRequestDrawing, DrawsTheMarkersAndRangesAsked) {
    const DrawnRequest& request = GetParam();
    const modal::ScanSeries series = exampleSeries(request.eScale);
    const fs::path svg = dir_ / "scan.svg";
    modal::WritePlot(modal::PlotRequest{series, svg, 742, 337, request.summary, request.ranges});
    const std::vector<std::string> runs = svgRuns(svg);
    for (const std::string& label : request.shown) {
        EXPECT_TRUE(drawn(runs, label)) << label << " in " << listed(runs);
    }
    for (const std::string& label : request.absent) {
        EXPECT_FALSE(drawn(runs, label)) << label << " in " << listed(runs);
    }
}

const modal::ScanSummary kFound{1.7f, 1.6f, 1.6f};
// Not the ranges the chart would round a rubber band's edges to: drawn as they are asked,
// the ticks fall as they did in the window.
const modal::ScanAxisRanges kAroundTheOptimum{{1.25, 1.65, 5}, {1, 4, 4}, {0.5, 3.5, 4}};

INSTANTIATE_TEST_SUITE_P(
    Plot, PlotRequestDrawing,
    ::testing::Values(
        DrawnRequest{"WithoutSummaryNoMarkers",
                     std::nullopt,
                     std::nullopt,
                     {"0.5", "1.5", "u0"},
                     {"alfaопт=alfa**=1.600", "alfa*=1.700"}},
        DrawnRequest{
            "SummaryMarked", kFound, std::nullopt, {"alfaопт=alfa**=1.600", "alfa*=1.700"}, {}},
        DrawnRequest{"NothingFoundNothingMarked",
                     modal::ScanSummary{},
                     std::nullopt,
                     {"u0"},
                     {"alfaопт=alfa**=1.600", "alfa*=1.700"}},
        DrawnRequest{"ZoomedRangesAndTheMarkersInside",
                     kFound,
                     kAroundTheOptimum,
                     {"1.25", "1.45", "1.65", "3", "3.5", "alfaопт=alfa**=1.600"},
                     {"0", "1.2", "1.7", "8", "alfa*=1.700"}},
        // The window counted e in units of 1e-16 and showed 1..4 of them.
        DrawnRequest{"ZoomedTinyRanges",
                     kFound,
                     modal::ScanAxisRanges{{1.25, 1.65, 5}, {1, 4, 4, -16}, {0.5, 3.5, 4}},
                     {"1.25", "1.65", "1", "2", "4", "e(alfa), ×1e-16", "alfaопт=alfa**=1.600"},
                     {"0", "8", "1e-16", "alfa*=1.700"},
                     1e-16},
        // Ranges counted in another power of ten than the plot's own are converted.
        DrawnRequest{"ZoomedRangesInAnotherUnit",
                     kFound,
                     modal::ScanAxisRanges{{1.25, 1.65, 5}, {10, 40, 4, -17}, {0.5, 3.5, 4}},
                     {"1.25", "1.65", "1", "2", "4", "e(alfa), ×1e-16"},
                     {"10", "40"},
                     1e-16}),
    [](const auto& info) { return std::string(info.param.name); });

// The degree markers' labels of a plot at several sizes, with the refined optimum's line
// close beside the others: no label lies under another marker's line. The lines are the
// vertical ones in the markers' grey; a label's runs (split where the script changes) go from
// the first run's x to the end of the last, measured in the font the SVG states.
class PlotMarkerLabels : public BatchCommandLine, public ::testing::WithParamInterface<QSize> {};

TEST_P(PlotMarkerLabels, StayClearOfOtherLines) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "plot_export_test";
    static char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    const modal::ScanSeries series = exampleSeries();
    const fs::path svg = dir_ / "markers.svg";
    modal::WritePlot(modal::PlotRequest{series, svg, GetParam().width(), GetParam().height(),
                                        modal::ScanSummary{1.7f, 1.6f, 1.6f, 1.63f}});
    const QString picture = QString::fromStdString(ReadBytes(svg));

    std::vector<double> lines;
    std::vector<QPointF> grey = strokedPoints(picture, QStringLiteral("#404040"));
    for (std::size_t i = 0; i + 1 < grey.size(); i += 2) {
        if (grey[i].x() == grey[i + 1].x()) lines.push_back(grey[i].x());
    }
    ASSERT_EQ(lines.size(), 3u);

    static const QRegularExpression text(QStringLiteral(
        R"re(<text [^>]*x="([0-9.]+)"[^>]*font-family="([^"]*)" font-size="([0-9.]+)(?:px)?" font-weight="([0-9]+)"[^>]*>([^<]*)</text>)re"));
    static const QRegularExpression markerLabel(QStringLiteral(R"re(^alfa.*=[0-9]\.[0-9]{3}$)re"));
    int labels = 0;
    for (const SvgGroup& group : svgGroups(picture)) {
        std::vector<QRegularExpressionMatch> runs;
        QString joined;
        for (const QRegularExpressionMatch& run : text.globalMatch(group.body)) {
            runs.push_back(run);
            joined += run.captured(5).trimmed();
        }
        if (runs.empty() || !markerLabel.match(joined).hasMatch()) continue;
        ++labels;
        const QRegularExpressionMatch& last = runs.back();
        QFont font(last.captured(2));
        font.setPixelSize(static_cast<int>(std::lround(last.captured(3).toDouble())));
        font.setWeight(static_cast<QFont::Weight>(last.captured(4).toInt()));
        const double left = runs.front().captured(1).toDouble();
        const double right =
            last.captured(1).toDouble() + QFontMetricsF(font).horizontalAdvance(last.captured(5));
        for (const double line : lines) {
            EXPECT_FALSE(line > left - 1.5 && line < right + 1.5)
                << joined.toStdString() << " from " << left << " to " << right
                << " under the line at " << line;
        }
    }
    EXPECT_EQ(labels, 3);
}

INSTANTIATE_TEST_SUITE_P(Plot, PlotMarkerLabels,
                         ::testing::Values(QSize(742, 337), QSize(600, 300), QSize(500, 300),
                                           QSize(440, 250), QSize(1200, 500)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
