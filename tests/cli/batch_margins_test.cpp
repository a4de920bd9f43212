// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: --margins adds each plotted degree's margins and dominant poles to the scan's
// CSV (the log does not change, nor does the result with the number of threads), and
// --response logs the degree's analysis; the CSV cells of margins that are infinite or not
// defined.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "model/gains.h"

#include "export/csv_cells.h"
#include "export/csv_export.h"
#include "log/log_sink.h"
#include "model/model_state.h"
#include "params/load_parameters.h"
#include "support/batch_fixture.h"
#include "support/folder_files.h"
#include "support/text_lines.h"
#include "synthesis/analysis/degree_analysis.h"

namespace modal::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program through the BatchCommandLine fixture and compares its log, errors and CSV files
// with text that is either literal or rebuilt in the test process. For the rebuilt part,
// exampleState loads the example parameters, AnalyzeLoop computes each degree's margins and poles,
// and expectedCells turns them into the tail of a CSV row. Refused option combinations are checked
// from a table, and the last test calls ScanCsv directly on hand-made rows, to reach cells that
// are hard to get from a real scan. This header fixes the column order that expectedCells must
// follow.
const char* const kMarginsHeader =
    "gain_margin,phase_margin_deg,delay_margin,sensitivity_peak,pole_re,pole_im";

// The state must describe the same parameters as the file the runs get from exampleParams(), or
// the recomputed cells would not match the CSV.
ModelState exampleState() {
    // LoadParameters needs somewhere to log; these lines are dropped because only the program's
    // own log is under test.
    struct : LogSink {
        void appendLine(const std::string&) override {}
    } noLog;
    ModelState state;
    LoadParameters(state, {MODAL_EXAMPLE_PARAMS, '.'}, noLog);
    return state;
}

// The six cells the CSV should hold for a degree, computed here from the core's analysis.
std::string expectedCells(const MarginsAndPoles& loop) {
    std::string cells;
    const LoopMargins& m = loop.margins;
    // An infinite margin still counts as a value and prints as inf, unlike the cells below, which
    // stay empty when their condition is false.
    AppendCsvCell(cells, true, m.gainMarginInfinite ? INFINITY : m.gainMargin);
    AppendCsvCell(cells, m.phaseMarginDefined, m.phaseMarginDeg);
    AppendCsvCell(cells, m.delayKind == DelayMarginKind::Finite, m.delayMargin);
    AppendCsvCell(cells, !modal::LoopUnstable(m), m.sensitivityPeak);
    // Both parts of the pole hang on the same condition, so a row has either both or neither.
    AppendCsvCell(cells, loop.poles.certain(), loop.poles.re);
    AppendCsvCell(cells, loop.poles.certain(), loop.poles.im);
    return cells;
}

TEST_F(BatchCommandLine, MarginsAddColumnsAndLeaveTheLogAlone) {
    const fs::path plain = dir_ / "plain.csv", one = dir_ / "one.csv", two = dir_ / "two.csv";
    const ProcessOutcome off =
        run({"--batch", "--params", exampleParams(), "--csv", plain.string()});
    const ProcessOutcome on1 = run({"--batch", "--params", exampleParams(), "--margins", "--csv",
                                    one.string(), "--jobs", "1"});
    // Differs from the run before only in its threads and target file, so the byte comparison
    // below isolates the effect of --jobs.
    const ProcessOutcome on2 = run({"--batch", "--params", exampleParams(), "--margins", "--csv",
                                    two.string(), "--jobs", "2"});
    ASSERT_EQ(on1.exitStatus, 0) << on1.err;
    ASSERT_EQ(on2.exitStatus, 0) << on2.err;
    EXPECT_EQ(on1.out, kExampleScanLog);
    // Together with the literal log above, this pins the log of the plain run as well.
    EXPECT_EQ(on1.out, off.out);
    EXPECT_EQ(ReadBytes(two), ReadBytes(one));

    const std::vector<std::string> without = LinesOf(ReadBytes(plain));
    const std::vector<std::string> with = LinesOf(ReadBytes(one));
    // Must stop the test on a mismatch: the loop below indexes both files with one counter.
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with[0], without[0] + "," + kMarginsHeader);
    const ModelState state = exampleState();
    for (std::size_t i = 1; i < with.size(); ++i) {
        // The old row plus a comma has to open the new one, so the margins are only appended and
        // no earlier cell changes by a byte.
        ASSERT_EQ(with[i].rfind(without[i] + ",", 0), 0u) << with[i];
        // The degree is read back from the row's own text as a float. The exact comparison below
        // relies on that text giving the degree the scan used.
        const float alfa = std::stof(without[i].substr(0, without[i].find(',')));
        EXPECT_EQ(with[i], without[i] + expectedCells(AnalyzeLoop(state, GainsFor(state, alfa))))
            << "row " << i;
    }
    // The optimum 1.6 keeps 0.156 s of delay margin; the last plotted degree, 1.9, is
    // unstable with the dead time: a gain margin below 1, no delay margin, poles to the right.
    const auto cellsOf = [](const std::string& line) {
        std::vector<std::string> cells;
        std::istringstream stream(line);
        for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
        // getline yields no cell after a final comma: "1,2," gives "1" and "2", so the empty third
        // cell is added by hand.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    bool sawOptimum = false;
    for (std::size_t i = 1; i < with.size(); ++i) {
        const std::vector<std::string> cells = cellsOf(with[i]);
        // Four scan columns (alfa, e, uMax, u0) and six of margins. Below, cell 4 is the gain
        // margin, 6 the delay margin and 8 the real part of the pole.
        ASSERT_EQ(cells.size(), 10u) << with[i];
        // 1.6 has no exact binary form, so the degree is matched within a tolerance.
        if (std::fabs(std::stod(cells[0]) - 1.6) < 1e-6) {
            sawOptimum = true;
            EXPECT_NEAR(std::stod(cells[6]), 0.156, 0.0005);
        }
    }
    // Without this, a scan that never reached 1.6 would pass with its delay margin unchecked.
    EXPECT_TRUE(sawOptimum);
    const std::vector<std::string> last = cellsOf(with.back());
    EXPECT_NEAR(std::stod(last[0]), 1.9, 1e-6);
    EXPECT_LT(std::stod(last[4]), 1);
    // Compared as text, since std::stod throws on an empty cell.
    EXPECT_EQ(last[6], "");
    EXPECT_GT(std::stod(last[8]), 0);
}

// With both options the exact-check columns come first, so the margins remain the last six cells
// of a row.
TEST_F(BatchCommandLine, MarginsFollowTheExactCheckColumns) {
    const fs::path csv = dir_ / "scan.csv";
    const ProcessOutcome outcome = run({"--batch", "--params", exampleParams(), "--exact-delay",
                                        "--margins", "--csv", csv.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(LinesOf(ReadBytes(csv)).front(),
              std::string("alfa,e,uMax,u0,e_exact,uMax_exact,") + kMarginsHeader);
}

// `message` is the rest of the first line on standard error, after the program's name.
struct MarginsUsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
    friend void PrintTo(const MarginsUsageCase& c, std::ostream* out) { *out << c.name; }
};

class MarginsUsage : public BatchCommandLine,
                     public ::testing::WithParamInterface<MarginsUsageCase> {};

TEST_P(MarginsUsage, IsRefusedWithStatus2) {
    std::vector<std::string> arguments = {"--batch"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ProcessOutcome outcome = runAlone(arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    // Only the start is compared, up to the line break, so more text may follow the message.
    EXPECT_EQ(outcome.err.rfind(std::string("modal-synthesis: ") + GetParam().message + "\n", 0),
              0u)
        << outcome.err;
    // A refusal must come before any export is opened: an r.csv left here would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "only the program's copy";
}

// WithResponse passes --csv, so a missing export cannot be the reason for its refusal. WithAlfa
// passes none and still expects the message about --alfa: that conflict is reported ahead of the
// missing --csv.
INSTANTIATE_TEST_SUITE_P(
    Table, MarginsUsage,
    ::testing::Values(
        MarginsUsageCase{
            "WithoutCsv",
            {"--margins"},
            "--margins добавляет столбцы запасов устойчивости в --csv: задайте --csv ФАЙЛ"},
        MarginsUsageCase{"WithResponse",
                         {"--response", "1.6", "--margins", "--csv", "r.csv"},
                         "--margins дополняет --csv построения графика; --response выводит запасы "
                         "устойчивости сам, а --alfa их не рассчитывает"},
        MarginsUsageCase{"WithAlfa",
                         {"--alfa", "1.6", "--margins"},
                         "--margins дополняет --csv построения графика; --response выводит запасы "
                         "устойчивости сам, а --alfa их не рассчитывает"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCommandLine, ResponseLogsTheAnalysisAfterTheTypedDegree) {
    const ProcessOutcome typed = run({"--batch", "--params", exampleParams(), "--alfa", "1.6"});
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--response", "1.6", "--exact-delay"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              typed.out +
                  "Переходный процесс при alfa=1.600: e=1.897, max(u)=2.048 при t=0.025 сек\n"
                  "Перерегулирование 1.12%, максимум x=1.0112 при t=5.250 сек\n"
                  "Время нарастания 10-90%: 1.300 сек; время регулирования 5%: 4.400 сек, 2%: "
                  "4.650 сек\n"
                  "Ошибка в конце расчета |1-x|=0.00000 при t=30.025 сек\n"
                  "С точной задержкой: e=1.968, max(u)=2.048, перерегулирование 3.60%, время "
                  "регулирования 5%: 4.500 сек\n"
                  "Запасы устойчивости с запаздыванием part=0.500 сек: по амплитуде 1.404 (2.94 "
                  "дБ) на 2.7540 рад/с, по фазе 18.25° на 2.0389 рад/с, по запаздыванию 0.1563 "
                  "сек, пик чувствительности Ms=4.488 на 2.3936 рад/с\n"
                  "Доминирующие полюса с запаздыванием: -0.3931 ± 2.3429j, затухание 0.165\n");
}

// An unstable loop has neither a delay margin nor a sensitivity peak that means anything.
TEST(MarginsCsv, InfiniteAndUndefinedCells) {
    ScanSeries series;
    // All three series get the same points, so the row of degree 1 starts 1,2,2,2 and any
    // difference further on comes from the margins.
    for (std::size_t s = 0; s < 3; ++s) {
        series[s] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    }
    MarginsAndPoles infinite;
    infinite.margins.defined = true;
    infinite.margins.gainMarginInfinite = true;
    infinite.margins.phaseMarginDefined = true;
    infinite.margins.phaseMarginDeg = 90;
    infinite.margins.delayKind = DelayMarginKind::Finite;
    infinite.margins.delayMargin = 0.25;
    infinite.margins.sensitivityPeak = 1;
    infinite.poles = {true, -1, 0, 1};
    // The copy keeps the delay margin 0.25 and the peak 1. Their cells must still come out empty,
    // which shows that the loop's state decides and not the stored number.
    MarginsAndPoles unstable = infinite;
    unstable.margins.gainMarginInfinite = false;
    unstable.margins.gainMargin = 0.5;
    unstable.margins.delayKind = DelayMarginKind::Unstable;
    unstable.poles = {true, 0.125, 2.5, -0.05};
    MarginsAndPoles undefined;          // Ku·Ke not positive, no pole found
    MarginsAndPoles missed = unstable;  // the rightmost root may be among those not found
    // The pole 0.125, 2.5 stays stored, yet its cells must be empty; the rest of the row matches
    // that of degree 2.
    missed.poles.uncertain = true;
    // The degrees 1 to 4 are those of the series above, one row of margins for each point.
    const std::vector<MarginsRow> rows = {
        {1, infinite}, {2, unstable}, {3, undefined}, {4, missed}};
    EXPECT_EQ(ScanCsv(series, std::nullopt, rows), std::string("alfa,e,uMax,u0,") + kMarginsHeader +
                                                       "\n"
                                                       "1,2,2,2,inf,90,0.25,1,-1,0\n"
                                                       "2,3,3,3,0.5,90,,,0.125,2.5\n"
                                                       "3,4,4,4,,,,,,\n"
                                                       "4,5,5,5,0.5,90,,,,\n");
}

}  // namespace
}  // namespace modal::testing
