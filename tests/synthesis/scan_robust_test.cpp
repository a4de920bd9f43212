// SPDX-License-Identifier: GPL-3.0-or-later
// The scan with an active Robust section: the worst case of each plotted degree after its
// points, the lines after the scan's last, results that do not depend on the threads, the
// scan's own choice left as it was, the refusals before the start, and a section of zeros
// that changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/command_error.h"
#include "model/gains.h"
#include "params/load_parameters.h"
#include "support/example_text.h"
#include "support/line_recorder.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "synthesis/scan.h"

namespace modal {
namespace {

// Runs the whole scan on the example parameters with a different [Robust] section appended and
// checks what the host receives. The fixture's scan() writes the text to a temporary file, scans
// it into a fresh state and a recording host, and turns a refusal into text, so a test judges
// success by an empty failure. Several tests take a plain scan of the same example as the
// reference, so they hold only what the section adds. Numbers are compared exactly, without a
// tolerance.
const std::string kExample = testing::kExampleText;

class WorstRecordingHost : public RecordingHost {
  public:
    // Writes to the journal as well as to worst_, so a test can check where the call falls among
    // the log lines, degree announcements and points.
    void addWorstCase(float alfa, const WorstCase& worst) override {
        worst_.push_back({alfa, worst});
        journal.push_back("worst");
    }
    // Leaves no journal entry, so journals can be compared without regard to margins; margins_ is
    // the only trace of these calls.
    void addMarginsResult(float alfa, const MarginsAndPoles& loop) override {
        margins_.push_back({alfa, loop});
    }
    struct Row {
        float alfa;
        WorstCase worst;
    };
    std::vector<Row> worst_;
    std::vector<MarginsRow> margins_;
};

// The outcome of one scan. failure stays empty when the scan completes; after a refusal, host
// still holds whatever was recorded before the throw.
struct RobustScan {
    WorstRecordingHost host;
    std::string failure;
};

class ScanRobust : public ::testing::Test {
  protected:
    // Only a CommandError becomes text; an exception of another type leaves the helper and fails
    // the test. The file name is the same each time, which works because each scan has ended
    // before the next call writes its own parameters.
    RobustScan scan(const std::string& params, int jobs = 1, bool margins = false) {
        RobustScan result;
        ModelState state;
        try {
            ScanStabilityDegrees(state, {dir_.Write("p.txt", params), '.'}, result.host,
                                 ScanOptions{.jobs = jobs, .margins = margins});
        } catch (const CommandError& error) {
            result.failure = error.what();
        }
        return result;
    }
    TempDir dir_;
};

TEST_F(ScanRobust, ExampleChoosesTheRobustOptimumAfterTheScansOwnLines) {
    const RobustScan plain = scan(kExample);
    const RobustScan robust = scan(kExample + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n");
    ASSERT_EQ(robust.failure, "");
    // The scan's own lines and points stay; the robust lines follow its last line.
    const std::vector<std::string>& own = plain.host.lines;
    // Has to be an assertion that ends the test: the range built next would run past the end of
    // the robust lines if there were fewer of them than plain ones.
    ASSERT_GT(robust.host.lines.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(robust.host.lines.begin(),
                                       robust.host.lines.begin() + std::ssize(own)),
              own);
    // Skipping as many lines as the plain scan logged leaves the complete list of added lines, so
    // an extra one fails too. In the chosen row, alfa=1.100, the worst Ms=2.477 is within
    // Msmax=2.5 and the worst max(u)=0.666 is within u0=2, while alfa=0.400 with Ms=4.728 is over
    // the limit.
    EXPECT_EQ(robust.host.linesFrom(own.size()),
              (std::vector<std::string>{
                  "Робастность: допуски Ku ±10.0%, a2 ±0.0%, a1 ±0.0%, part ±20.0%; Msmax=2.500",
                  "При alfa=0.400 наихудший Ms=4.728 стал больше чем Msmax=2.500",
                  "При alfa=1.600 наихудший max(u)=2.180 стал больше чем u0=2.000",
                  "Робастный оптимум: alfa=1.100, наихудшие e=2.813, max(u)=0.666, Ms=2.477",
                  "Для робастной степени устойчивости alfa=1.10000 Ke=0.66550 b2=0.2253947556 "
                  "b1=1.9759578705"}));
    ASSERT_EQ(robust.host.points.size(), plain.host.points.size());
    // One worst case per plotted degree; the degree plotted last, 1.9, has an abandoned
    // corner and one unstable with its dead time.
    const auto plotted = robust.host.pointsOf(SeriesPosition::Error);
    ASSERT_EQ(robust.host.worst_.size(), plotted.size());
    for (std::size_t i = 0; i < plotted.size(); ++i) {
        EXPECT_EQ(robust.host.worst_[i].alfa, plotted[i].x);
        // The nominal error is the floor: a worst case over the tolerances may equal it but not
        // beat it. An infinite worst e passes here as well, which is why the last degree is
        // checked separately below.
        EXPECT_GE(robust.host.worst_[i].worst.e, plotted[i].y);
    }
    EXPECT_TRUE(std::isinf(robust.host.worst_.back().worst.e));
    EXPECT_TRUE(std::isinf(robust.host.worst_.back().worst.ms));
}

// The section sets a tolerance and no Msmax, which is enough to get worst cases. Margins are
// switched on too, to show that the worst case still comes after the three points and before the
// next degree is announced.
TEST_F(ScanRobust, WorstCaseIsTheDegreesLastCall) {
    const RobustScan robust = scan(kExample + "[Robust]\ndKu=10\n", 1, true);
    const std::vector<std::string>& journal = robust.host.journal;
    const auto first = std::find(journal.begin(), journal.end(), "point 0");
    ASSERT_NE(first, journal.end());
    // Five entries from the first point reach into the second degree, so the example must start at
    // least two degrees.
    EXPECT_EQ(std::vector<std::string>(first, first + 5),
              (std::vector<std::string>{"point 0", "point 1", "point 2", "worst", "degree 2"}));
}

// All four tolerances are nonzero, so each of them takes part in the comparison. Comparing the
// lines covers their order and the chosen optimum as well as the numbers.
TEST_F(ScanRobust, ResultsDoNotDependOnTheThreads) {
    const std::string params = kExample + "[Robust]\nMsmax=3\ndKu=20\nda2=20\nda1=20\ndpart=20\n";
    const RobustScan one = scan(params, 1);
    const RobustScan two = scan(params, 2);
    ASSERT_EQ(one.failure, "");
    EXPECT_EQ(two.host.lines, one.host.lines);
    ASSERT_EQ(two.host.worst_.size(), one.host.worst_.size());
    for (std::size_t i = 0; i < one.host.worst_.size(); ++i) {
        // Exact equality also works for abandoned or unstable corners, since two infinities of the
        // same sign compare equal; a NaN would fail.
        EXPECT_EQ(two.host.worst_[i].worst.e, one.host.worst_[i].worst.e);
        EXPECT_EQ(two.host.worst_[i].worst.uMax, one.host.worst_[i].worst.uMax);
        EXPECT_EQ(two.host.worst_[i].worst.ms, one.host.worst_[i].worst.ms);
    }
}

// The window draws each degree's nominal margins beside its worst case: a robust scan hands
// them on unasked, as AnalyzeLoop gives them, and a plain one does not.
TEST_F(ScanRobust, HandsOnTheNominalMarginsOfEveryDegree) {
    const std::string params = kExample + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n";
    // The margins argument keeps its default false, so the rows can come only from the Robust
    // section. Two jobs also test that they arrive in the order of the plotted degrees.
    const RobustScan robust = scan(params, 2);
    ASSERT_EQ(robust.failure, "");
    const auto plotted = robust.host.pointsOf(SeriesPosition::Error);
    ASSERT_EQ(robust.host.margins_.size(), plotted.size());
    ModelState state;
    LineRecorder discarded;
    // Loads the same parameters into a separate state, so the expected margins are computed
    // independently of the scan. The echo lines that loading produces go to a recorder nobody
    // reads.
    LoadParameters(state, {dir_.Write("p.txt", params), '.'}, discarded);
    for (std::size_t i = 0; i < plotted.size(); ++i) {
        const MarginsRow& row = robust.host.margins_[i];
        EXPECT_EQ(row.alfa, plotted[i].x);
        // The gains must come from the very alfa the scan used, in single precision; a slightly
        // different degree would break the exact comparisons below.
        const MarginsAndPoles expected = AnalyzeLoop(state, GainsFor(state, float(row.alfa)));
        EXPECT_EQ(row.loop.margins.sensitivityPeak, expected.margins.sensitivityPeak);
        EXPECT_EQ(row.loop.margins.phaseMarginDeg, expected.margins.phaseMarginDeg);
        EXPECT_EQ(row.loop.margins.delayMargin, expected.margins.delayMargin);
        EXPECT_EQ(row.loop.poles.re, expected.poles.re);
    }
    EXPECT_TRUE(scan(kExample, 2).host.margins_.empty());
}

TEST_F(ScanRobust, SectionOfZerosChangesNothing) {
    const RobustScan plain = scan(kExample);
    const RobustScan zeros = scan(kExample + "[Robust]\nMsmax=0\ndKu=0\nda2=0\nda1=0\ndpart=0\n");
    // The journal holds lines, clearing, announcements and points in order, so this one comparison
    // shows that nothing was added, dropped or moved.
    EXPECT_EQ(zeros.host.journal, plain.host.journal);
    EXPECT_TRUE(zeros.host.worst_.empty());
}

struct RefusalCase {
    const char* name;
    const char* section;
    const char* message;
};

// Adds the parameter through WithParamInterface because ScanRobust already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class ScanRobustRefusal : public ScanRobust, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScanRobustRefusal, ComesBeforeTheFirstRun) {
    const RefusalCase& c = GetParam();
    const RobustScan refused = scan(kExample + c.section);
    EXPECT_EQ(refused.failure, c.message);
    EXPECT_EQ(refused.host.lines.size(), 4u);  // the parameter echo alone
    EXPECT_TRUE(refused.host.points.empty());
}

// Msmax may be 0 or more, a tolerance from 0 up to but not including 100. The value 100 itself
// tests that upper bound: with ±100% the low end of the parameter would be zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanRobustRefusal,
    ::testing::Values(
        RefusalCase{"NegativeLimit", "[Robust]\nMsmax=-1\n",
                    "Предел пика чувствительности Msmax=-1.000 отрицателен: задайте Msmax не "
                    "меньше 0 (0: без предела)"},
        RefusalCase{"NegativeTolerance", "[Robust]\ndKu=-10\n",
                    "Допуск dKu=-10.000% отрицателен: задайте dKu от 0 до значения меньше 100"},
        RefusalCase{"HundredPercent", "[Robust]\nda1=100\n",
                    "Допуск da1=100.000% не меньше 100%: задайте da1 от 0 до значения меньше "
                    "100"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
