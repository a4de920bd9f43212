// SPDX-License-Identifier: GPL-3.0-or-later
// The scan with the exact dead-time check: what it adds to the host's calls and the log,
// that it adds nothing else, that its results do not depend on the threads, and where a
// check that cannot run ends the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/command_error.h"
#include "model/extended.h"
#include "support/example_text.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "synthesis/scan.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// The example at 0.4 and 1.9 only: the model's minimum of e lies at 1.9, whose exact check
// is abandoned, while 0.4's completes.
const char* const kOptimumCheckAbandoned =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=1.5\n[Model]\nfactor=20\ntfinite=30\n";

// The example at 1.9 alone: the model's run completes, the exact check is abandoned.
const char* const kNoCheckCompletes =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=1.9\nalfa2=1.95\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

// The example from 2.0, whose model run is abandoned: no degree is plotted.
const char* const kNothingPlotted =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=2\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

// Ku = a2 = 1, a1 = 0: the fastest rate the check plans for is about 6 alfa. Over 20000 s
// with part = 0.005 it takes 4 million steps at alfa 0.5 (one per dead time), and would
// take 124 million at 50, beyond the 100 million allowed; the model's runs (dt = 0.005)
// complete at both degrees.
const char* const kCheckTooLongAtTheSecond =
    "[Data]\nx1=1\nf0=0\nKu=1\nKf=0\npart=0.005\nu0=1000\n[L1P]\na2=1\na1=0\n"
    "[alfa]\nalfa1=0.5\nalfa2=60\nalfastep=49.5\n[Model]\nfactor=1\ntfinite=20000\n";

// The same with Ku = 0.0001: the same loop, but Ke = 10000 alfa^3 makes the peak control
// 1250 at 0.5, which stops the scan there; 50, computed ahead, is never reached.
const char* const kCheckTooLongBeyondAStop =
    "[Data]\nx1=1\nf0=0\nKu=0.0001\nKf=0\npart=0.005\nu0=1000\n[L1P]\na2=1\na1=0\n"
    "[alfa]\nalfa1=0.5\nalfa2=60\nalfastep=49.5\n[Model]\nfactor=1\ntfinite=20000\n";

class ExactRecordingHost : public RecordingHost {
  public:
    void addExactResult(float alfa, const ExactRun& run) override {
        exact.push_back({alfa, run});
        journal.push_back("exact");
    }
    struct Row {
        float alfa;
        ExactRun run;
    };
    std::vector<Row> exact;
};

struct ExactScan {
    ExactRecordingHost host;
    std::string failure;  // the exception's text; empty when the scan returned
};

ExactScan Scan(const fs::path& file, int jobs, bool exactDelay) {
    ExactScan scan;
    ModelState state;
    try {
        ScanStabilityDegrees(state, {file, '.'}, scan.host, ScanOptions{jobs, exactDelay});
    } catch (const CommandError& error) {
        scan.failure = error.what();
    } catch (const FloatingPointFault& fault) {
        scan.failure = fault.what();
    }
    return scan;
}

class ScanExact : public ::testing::Test {
  protected:
    ExactScan scan(const char* params, int jobs = 1, bool exactDelay = true) {
        return Scan(dir_.Write("p.txt", params), jobs, exactDelay);
    }
    TempDir dir_;
};

TEST_F(ScanExact, ChecksEveryPlottedDegreeOfTheExample) {
    const ExactScan example = scan(testing::kExampleText);
    ASSERT_EQ(example.failure, "");
    const auto model = example.host.pointsOf(SeriesPosition::Error);
    const auto exact = example.host.pointsOf(SeriesPosition::Exact);
    // 0.4 to 1.9 are plotted; 1.9's check is abandoned and draws no point.
    ASSERT_EQ(model.size(), 16u);
    ASSERT_EQ(example.host.exact.size(), 16u);
    ASSERT_EQ(exact.size(), 15u);
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(example.host.exact[i].alfa, model[i].x);
        EXPECT_EQ(example.host.exact[i].run.completed, i < 15) << model[i].x;
    }
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_EQ(exact[i].x, model[i].x);
        EXPECT_EQ(exact[i].y, example.host.exact[i].run.e);
    }
    // The dead time of 0.5 s in full, against the model's 0.45 s: printed to three
    // decimals, the values need 0.005.
    EXPECT_NEAR(exact[12].y, 1.968, 0.005);  // alfa 1.6
    EXPECT_NEAR(exact[13].y, 2.090, 0.005);  // alfa 1.7
    EXPECT_EQ(example.host.lines.back(),
              "С точной задержкой part=0.500: минимум e=1.968 при alfa=1.600, при alfaопт "
              "e=1.968");
}

TEST_F(ScanExact, EachDegreesCheckFollowsItsPointsBeforeTheNextDegree) {
    const ExactScan example = scan(testing::kExampleText);
    const std::vector<std::string>& journal = example.host.journal;
    const auto first = std::find(journal.begin(), journal.end(), "point 0");
    ASSERT_NE(first, journal.end());
    const std::vector<std::string> degree(first - 1, first + 6);
    EXPECT_EQ(degree, (std::vector<std::string>{"degree 1", "point 0", "point 1", "point 2",
                                                "point 3", "exact", "degree 2"}));
    // 1.9, abandoned, has no Exact point but its result all the same; 2.0, the 17th degree,
    // is abandoned by the model.
    const auto last = std::find(journal.rbegin(), journal.rend(), "point 0").base() - 1;
    EXPECT_EQ(std::vector<std::string>(last - 1, last + 5),
              (std::vector<std::string>{"degree 16", "point 0", "point 1", "point 2", "exact",
                                        "degree 17"}));
}

// Off, the scan is the same as before the option existed; on, it differs only by the
// check's points, results and the one line after the summary.
struct SameScanCase {
    const char* name;
    const char* params;  // null: the fixture `fixture`
    const char* fixture;
};

class ScanExactAddsOnlyTheCheck : public ScanExact,
                                  public ::testing::WithParamInterface<SameScanCase> {};

TEST_P(ScanExactAddsOnlyTheCheck, AndNothingElse) {
    const SameScanCase& c = GetParam();
    const fs::path file =
        c.params ? dir_.Write("p.txt", c.params) : fs::path(MODAL_TEST_DATA_DIR) / c.fixture;
    const ExactScan off = Scan(file, 1, false);
    const ExactScan on = Scan(file, 1, true);
    EXPECT_TRUE(off.host.exact.empty());
    EXPECT_TRUE(off.host.pointsOf(SeriesPosition::Exact).empty());
    EXPECT_EQ(on.failure, off.failure);

    std::vector<std::string> withoutCheck;
    for (const std::string& entry : on.host.journal) {
        if (entry != "point 3" && entry != "exact") withoutCheck.push_back(entry);
    }
    if (on.failure.empty()) {
        ASSERT_FALSE(withoutCheck.empty());
        EXPECT_EQ(withoutCheck.back().rfind("log С точной задержкой part=", 0), 0u);
        withoutCheck.pop_back();
    }
    EXPECT_EQ(withoutCheck, off.host.journal);
    std::vector<RecordingHost::Point> model = on.host.points;
    std::erase_if(model, [](const auto& p) { return p.series == SeriesPosition::Exact; });
    ASSERT_EQ(model.size(), off.host.points.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(model[i].y),
                  std::bit_cast<std::uint64_t>(off.host.points[i].y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanExactAddsOnlyTheCheck,
    ::testing::Values(SameScanCase{"Example", testing::kExampleText, nullptr},
                      SameScanCase{"NothingPlotted", kNothingPlotted, nullptr},
                      SameScanCase{"ControlAbove1000", nullptr, "control_above_1000.txt"},
                      SameScanCase{"LimitBelowMinimum", nullptr, "limit_below_minimum.txt"},
                      SameScanCase{"StepLostAfterARun", nullptr, "step_lost_after_a_run.txt"},
                      SameScanCase{"GainsFaultMidScan", nullptr, "gains_fault_mid_scan.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SummaryLineCase {
    const char* name;
    const char* params;
    const char* line;
};

class ScanExactSummaryLine : public ScanExact,
                             public ::testing::WithParamInterface<SummaryLineCase> {};

TEST_P(ScanExactSummaryLine, FollowsTheSummary) {
    const ExactScan done = scan(GetParam().params);
    ASSERT_EQ(done.failure, "");
    ASSERT_GE(done.host.lines.size(), 2u);
    EXPECT_EQ(done.host.lines.back(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScanExactSummaryLine,
    ::testing::Values(
        SummaryLineCase{"OptimumChecked", testing::kExampleText,
                        "С точной задержкой part=0.500: минимум e=1.968 при alfa=1.600, при "
                        "alfaопт e=1.968"},
        SummaryLineCase{"OptimumsCheckAbandoned", kOptimumCheckAbandoned,
                        "С точной задержкой part=0.500: минимум e=8.124 при alfa=0.400, при "
                        "alfaопт=1.900 интеграл ошибки превысил 10"},
        SummaryLineCase{"NoCheckCompletes", kNoCheckCompletes,
                        "С точной задержкой part=0.500: ни один расчет не завершен"},
        SummaryLineCase{"NothingPlotted", kNothingPlotted,
                        "С точной задержкой part=0.500: ни один расчет не завершен"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanExact, ACheckTooLongEndsTheScanAtItsDegree) {
    const ExactScan refused = scan(kCheckTooLongAtTheSecond);
    EXPECT_EQ(refused.failure.rfind("Точный расчет с задержкой потребовал бы", 0), 0u)
        << refused.failure;
    // 0.5 is plotted with its check; 50's model run completed, but nothing of it is shown.
    EXPECT_EQ(refused.host.points.size(), 4u);
    ASSERT_EQ(refused.host.exact.size(), 1u);
    EXPECT_EQ(refused.host.exact[0].alfa, 0.5f);
    EXPECT_EQ(refused.host.progress.size(), 2u);
    EXPECT_EQ(refused.host.journal.back(), "degree 2");
}

// Everything the scan hands over, floats by their bits.
std::vector<std::string> Everything(const ExactScan& scan) {
    std::vector<std::string> all = scan.host.journal;
    for (const auto& point : scan.host.points) {
        all.push_back(std::to_string(std::bit_cast<std::uint64_t>(point.x)) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(point.y)));
    }
    for (const auto& row : scan.host.exact) {
        all.push_back(std::to_string(std::bit_cast<std::uint32_t>(row.alfa)) + " " +
                      std::to_string(row.run.completed) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(row.run.e)) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(row.run.uMax)));
    }
    all.push_back(scan.failure);
    return all;
}

struct JobsCase {
    const char* name;
    const char* params;
    bool fails;
};

class ScanExactJobs : public ScanExact, public ::testing::WithParamInterface<JobsCase> {};

TEST_P(ScanExactJobs, GiveWhatOneThreadGives) {
    const ExactScan one = scan(GetParam().params, 1);
    EXPECT_EQ(!one.failure.empty(), GetParam().fails) << one.failure;
    for (const int jobs : {2, 0}) {
        SCOPED_TRACE(jobs);
        EXPECT_EQ(Everything(scan(GetParam().params, jobs)), Everything(one));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanExactJobs,
    ::testing::Values(JobsCase{"Example", testing::kExampleText, false},
                      JobsCase{"OptimumsCheckAbandoned", kOptimumCheckAbandoned, false},
                      JobsCase{"CheckTooLongAtTheSecondDegree", kCheckTooLongAtTheSecond, true},
                      JobsCase{"CheckTooLongBeyondAStop", kCheckTooLongBeyondAStop, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
