// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: --exact-delay adds the exact dead-time check to a scan's log line, CSV and
// plot, and to a response's CSV, log and plot; without it the output is what it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/example_text.h"
#include "support/folder_files.h"

namespace modal::testing {
namespace {

namespace fs = std::filesystem;

const std::string kExampleParams = MODAL_EXAMPLE_PARAMS;
using modal::testing::kExampleScanLog;

// Ku = a2 = 1, a1 = 0, part = 0.005, one model step per dead time over 20000 s: the
// model's runs are short enough for a scan and a response at 0.5 and 50, but the exact
// check of 50 would take about 124 million steps, more than it may.
const char* const kCheckTooLongAt50 =
    "[Data]\nx1=1\nf0=0\nKu=1\nKf=0\npart=0.005\nu0=1000\n[L1P]\na2=1\na1=0\n"
    "[alfa]\nalfa1=0.5\nalfa2=60\nalfastep=49.5\n[Model]\nfactor=1\ntfinite=20000\n";
const char* const kTooLongText = "Точный расчет с задержкой потребовал бы ";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;) {
        cells.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

// The first `count` cells of a row, joined again.
std::string Leading(const std::string& line, std::size_t count) {
    const std::vector<std::string> cells = Cells(line);
    std::string joined;
    for (std::size_t i = 0; i < count && i < cells.size(); ++i) {
        joined += (i ? "," : "") + cells[i];
    }
    return joined;
}

std::optional<double> Number(const std::string& cell) {
    double value = 0;
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (result.ec != std::errc() || result.ptr != cell.data() + cell.size()) return std::nullopt;
    return value;
}

class BatchExactDelay : public BatchCommandLine {
  protected:
    // The command with its CSV export read back and removed.
    struct Outcome {
        ProcessOutcome process;
        std::string csv;
    };
    Outcome runWithCsv(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--csv", "out.csv"});
        Outcome outcome{run(arguments), ReadBytes(dir_ / "out.csv")};
        std::filesystem::remove(dir_ / "out.csv");
        return outcome;
    }
};

TEST_F(BatchExactDelay, OffTheScanIsWhatItAlwaysWas) {
    const Outcome off = runWithCsv({"--batch", "--params", kExampleParams});
    ASSERT_EQ(off.process.exitStatus, 0) << off.process.err;
    EXPECT_EQ(off.process.out, kExampleScanLog);
    EXPECT_EQ(off.process.err, "");
    const std::vector<std::string> rows = Lines(off.csv);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "alfa,e,uMax,u0");
    EXPECT_EQ(rows[13], "1.60000026,1.89664578,2.04800105,2");
}

TEST_F(BatchExactDelay, OnTheScanAddsOneLineAndTwoColumns) {
    const Outcome off = runWithCsv({"--batch", "--params", kExampleParams});
    const Outcome on = runWithCsv({"--batch", "--params", kExampleParams, "--exact-delay"});
    ASSERT_EQ(on.process.exitStatus, 0) << on.process.err;
    EXPECT_EQ(on.process.out, std::string(kExampleScanLog) + kExampleExactDelayLine + "\n");
    EXPECT_EQ(on.process.err, "");

    const std::vector<std::string> withCheck = Lines(on.csv);
    const std::vector<std::string> without = Lines(off.csv);
    ASSERT_EQ(withCheck.size(), without.size());
    EXPECT_EQ(withCheck[0], "alfa,e,uMax,u0,e_exact,uMax_exact");
    for (std::size_t i = 1; i < withCheck.size(); ++i) {
        EXPECT_EQ(Leading(withCheck[i], 4), without[i]);
        EXPECT_EQ(Cells(withCheck[i]).size(), 6u) << withCheck[i];
    }
    // Rows 13 and 14 hold 1.6 and 1.7; the values are printed to three decimals in the
    // log, so 0.005 is what they are known to.
    const std::optional<double> at16 = Number(Cells(withCheck[13])[4]);
    const std::optional<double> at17 = Number(Cells(withCheck[14])[4]);
    ASSERT_TRUE(at16 && at17) << withCheck[13] << '\n' << withCheck[14];
    EXPECT_NEAR(*at16, 1.968, 0.005);
    EXPECT_NEAR(*at17, 2.090, 0.005);
    // The check peaks no lower than its controller's first value, Ke = 2.048 at 1.6.
    EXPECT_GE(*Number(Cells(withCheck[13])[5]), 2.048);
    // 1.9's check is abandoned: its cells are empty, its model's are not.
    EXPECT_EQ(withCheck[16], without[16] + ",,");
}

TEST_F(BatchExactDelay, ThreadsChangeNothing) {
    const Outcome one =
        runWithCsv({"--batch", "--params", kExampleParams, "--exact-delay", "--jobs", "1"});
    const Outcome two =
        runWithCsv({"--batch", "--params", kExampleParams, "--exact-delay", "--jobs", "2"});
    ASSERT_EQ(one.process.exitStatus, 0) << one.process.err;
    EXPECT_EQ(two.process.exitStatus, 0);
    EXPECT_EQ(two.process.out, one.process.out);
    EXPECT_EQ(two.csv, one.csv);
}

TEST_F(BatchExactDelay, ACheckTooLongEndsTheScanWithoutExports) {
    writeParams("p.txt", kCheckTooLongAt50);
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const Outcome refused =
            runWithCsv({"--batch", "--params", "p.txt", "--exact-delay", "--jobs", jobs});
        EXPECT_EQ(refused.process.exitStatus, 1);
        EXPECT_EQ(refused.process.err.rfind(kTooLongText, 0), 0u) << refused.process.err;
        EXPECT_EQ(Lines(refused.process.out).back(), "Выполняю расчет...");
        EXPECT_EQ(refused.csv, "");
        EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
    }
    // Without the check the same scan runs to its summary.
    EXPECT_EQ(runWithCsv({"--batch", "--params", "p.txt"}).process.exitStatus, 0);
}

TEST_F(BatchExactDelay, ResponseGetsTheExactTrajectoryAtItsRowsTimes) {
    const Outcome off = runWithCsv({"--batch", "--params", kExampleParams, "--response", "1.6"});
    const Outcome on =
        runWithCsv({"--batch", "--params", kExampleParams, "--response", "1.6", "--exact-delay"});
    ASSERT_EQ(on.process.exitStatus, 0) << on.process.err;
    // The log gains the exact run's line, after the step lines and before the margins and
    // poles lines.
    std::vector<std::string> expectedLog = Lines(off.process.out);
    ASSERT_GE(expectedLog.size(), 2u);
    expectedLog.insert(expectedLog.end() - 2,
                       "С точной задержкой: e=1.968, max(u)=2.048, перерегулирование 3.60%, время "
                       "регулирования 5%: 4.500 сек");
    EXPECT_EQ(Lines(on.process.out), expectedLog);

    const std::vector<std::string> withCheck = Lines(on.csv);
    const std::vector<std::string> without = Lines(off.csv);
    ASSERT_EQ(withCheck.size(), without.size());
    ASSERT_GT(withCheck.size(), 1000u);
    EXPECT_EQ(withCheck[0], "t,x,u,x_exact,u_exact");
    // At t = 0 the plant rests and the controller gives Ke = 2.048.
    EXPECT_EQ(Cells(withCheck[1])[3], "0");
    EXPECT_NEAR(*Number(Cells(withCheck[1])[4]), 2.048, 1e-6);
    double farthest = 0;
    for (std::size_t i = 1; i < withCheck.size(); ++i) {
        ASSERT_EQ(Leading(withCheck[i], 3), without[i]);
        const std::vector<std::string> cells = Cells(withCheck[i]);
        ASSERT_EQ(cells.size(), 5u) << withCheck[i];
        const std::optional<double> x = Number(cells[1]);
        const std::optional<double> exact = Number(cells[3]);
        ASSERT_TRUE(x && exact && Number(cells[4])) << withCheck[i];
        farthest = std::max(farthest, std::fabs(*exact - *x));
    }
    // The model's 0.45 s of delay and Euler's error against 0.5 s: a few hundredths.
    EXPECT_LT(farthest, 0.1);
    EXPECT_GT(farthest, 0.001);
}

TEST_F(BatchExactDelay, ResponseRefusesACheckTooLong) {
    writeParams("p.txt", kCheckTooLongAt50);
    const Outcome refused =
        runWithCsv({"--batch", "--params", "p.txt", "--response", "50", "--exact-delay"});
    EXPECT_EQ(refused.process.exitStatus, 1);
    EXPECT_EQ(refused.process.err.rfind(kTooLongText, 0), 0u) << refused.process.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
}

#ifdef MODAL_HAVE_WINDOW
// The strokes of the SVG's dashed elements ("#0000ff"), in the order drawn.
std::vector<std::string> DashedStrokes(const std::string& svg) {
    std::vector<std::string> strokes;
    for (std::size_t dashed = svg.find("stroke-dasharray"); dashed != std::string::npos;
         dashed = svg.find("stroke-dasharray", dashed + 1)) {
        const std::string element =
            svg.substr(svg.rfind('<', dashed), svg.find('>', dashed) - svg.rfind('<', dashed));
        const std::size_t stroke = element.find("stroke=\"");
        strokes.push_back(stroke == std::string::npos ? std::string()
                                                      : element.substr(stroke + 8, 7));
    }
    return strokes;
}

bool HasBlueDashes(const std::string& svg) {
    const std::vector<std::string> strokes = DashedStrokes(svg);
    return std::find(strokes.begin(), strokes.end(), "#0000ff") != strokes.end();
}

// The command's plot, off and on, besides --exact-delay.
struct PlottedCommand {
    const char* name;
    std::vector<std::string> arguments;
    // The scan's dashed thin markers of alfa* and alfa** are there either way.
    bool otherDashes;
};

class BatchExactDelayPlot : public BatchExactDelay,
                            public ::testing::WithParamInterface<PlottedCommand> {};

TEST_P(BatchExactDelayPlot, DrawsTheCheckDashedInXsBlue) {
    const auto plot = [this](const char* name, std::optional<const char*> option) {
        const fs::path path = dir_ / name;
        std::vector<std::string> arguments = {"--batch", "--params", kExampleParams, "--plot",
                                              path.string()};
        arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        if (option) arguments.push_back(*option);
        EXPECT_EQ(run(arguments).exitStatus, 0);
        return ReadBytes(path);
    };
    const std::string without = plot("off.svg", std::nullopt);
    const std::string withCheck = plot("on.svg", "--exact-delay");
    EXPECT_FALSE(HasBlueDashes(without));
    EXPECT_EQ(!DashedStrokes(without).empty(), GetParam().otherDashes);
    EXPECT_TRUE(HasBlueDashes(withCheck));
}

INSTANTIATE_TEST_SUITE_P(Commands, BatchExactDelayPlot,
                         ::testing::Values(PlottedCommand{"Scan", {}, true},
                                           PlottedCommand{
                                               "Response", {"--response", "1.6"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace modal::testing
