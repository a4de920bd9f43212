// --plot end to end: the chart drawn offscreen into SVG and PNG files.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSvgRenderer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "batch_fixture.h"
#include "export_target_tests.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ExportFormat;
using modal::testing::ExportTarget;
using modal::testing::ProcessOutcome;

// Runs the ExportTarget cases once per format; the lambda ends the test names in /Svg and /Png, so
// a new format needs a name that is unique and made only of characters that are valid in a test
// name.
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
            // A channel may differ by at most 39: for the green of 128, values 89 to 167 count and
            // 88 does not. The three colours the tests ask for lie far enough apart that one pixel
            // cannot count for two of them.
            if (std::abs(pixel.red() - colour.red()) < 40 &&
                std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so
// the searches in the caller then fail.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(BatchCommandLine, PngShowsTheThreeCurvesAtTheChartSize) {
    const fs::path png = dir_ / "scan.png";
    const ProcessOutcome outcome = run({"--batch", "--plot", png.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const QImage image(QString::fromStdString(png.string()));
    // The image is null when the file is missing or cannot be decoded, and its size and pixels
    // would then mean nothing, so the test stops here.
    ASSERT_FALSE(image.isNull());
    // No --size is given, so this is the size drawn by default.
    EXPECT_EQ(image.size(), QSize(742, 337));
    EXPECT_GT(pixelsNear(image, QColor(0, 0, 255)), 100);  // e
    EXPECT_GT(pixelsNear(image, QColor(0, 128, 0)), 100);  // control level
    EXPECT_GT(pixelsNear(image, QColor(255, 0, 0)), 100);  // limit
}

TEST_F(BatchCommandLine, SvgHasTheRequestedSizeTitlesAndCurves) {
    // The upper-case extension also checks that the format is chosen without regard to case.
    const fs::path svg = dir_ / "scan.SVG";
    const ProcessOutcome outcome = run({"--batch", "--plot", svg.string(), "--size", "1000x500"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(1000, 500));
    const std::string text = readText(svg);
    // The angle brackets require the whole text of an element, not part of a longer one. The
    // strokes are the PNG test's colours in hexadecimal: 0x80 is 128.
    for (const char* expected :
         {"Зависимость e(alfa)", ">alfa<", ">e(alfa)<", ">u(alfa)<", "stroke=\"#0000ff\"",
          "stroke=\"#008000\"", "stroke=\"#ff0000\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

TEST_F(BatchCommandLine, UnwritablePlotFailsWithoutAPartialFile) {
    // The folder "missing" is not created here, so the file cannot be opened for writing.
    const fs::path png = dir_ / "missing" / "scan.png";
    const ProcessOutcome outcome = run({"--batch", "--plot", png.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find(png.string()), std::string::npos) << outcome.err;
    // The results still reach standard output; only the exit status and standard error tell of the
    // failed plot.
    EXPECT_NE(outcome.out.find("Для оптимальной степени устойчивости"), std::string::npos);
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
