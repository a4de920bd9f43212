// SPDX-License-Identifier: GPL-3.0-or-later
// --plot end to end: the chart drawn offscreen into SVG and PNG files; in-process, the
// drawing of a request's degree markers and zoomed ranges.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gui/plot/plot_export.h"
#include "support/batch_fixture.h"
#include "support/export_target_tests.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ExportFormat;
using modal::testing::ExportTarget;
using modal::testing::ProcessOutcome;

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

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The texts of the SVG in the order drawn. The generator splits a label where its script
// changes: "alfaопт=alfa**=1.600" comes as "alfa", "опт=", "alfa**=1.600".
std::vector<std::string> svgRuns(const fs::path& path) {
    static const QRegularExpression text(QStringLiteral(R"(<text[^>]*>([^<]*)</text>)"));
    std::vector<std::string> runs;
    const QString svg = QString::fromStdString(readText(path));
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
    const std::string text = readText(svg);
    for (const char* expected :
         {"Зависимость e(alfa)", ">alfa<", ">e(alfa)<", ">u(alfa)<", "stroke=\"#0000ff\"",
          "stroke=\"#008000\"", "stroke=\"#ff0000\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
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
};

class PlotRequestDrawing : public BatchCommandLine,
                           public ::testing::WithParamInterface<DrawnRequest> {};

// A scan of degrees 0.4 to 1.9: e falling, the control level rising across the limit 2.
modal::ScanSeries exampleSeries() {
    modal::ScanSeries series;
    for (int step = 0; step <= 15; ++step) {
        const double alfa = 0.4 + 0.1 * step;
        series[0].push_back({alfa, 8 / (1 + 3 * (alfa - 0.4)), {0, 0, 255}});
        series[1].push_back({alfa, 0.1 + alfa * alfa, {0, 128, 0}});
        series[2].push_back({alfa, 2, {255, 0, 0}});
    }
    return series;
}

TEST_P(PlotRequestDrawing, DrawsTheMarkersAndRangesAsked) {
    const DrawnRequest& request = GetParam();
    const modal::ScanSeries series = exampleSeries();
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
                     {"0", "1.2", "1.7", "8", "alfa*=1.700"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
