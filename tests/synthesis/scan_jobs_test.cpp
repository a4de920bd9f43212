// SPDX-License-Identifier: GPL-3.0-or-later
// A scan computed ahead on several threads does exactly what a scan on one thread does:
// the same host calls in the same order, the same refusal or fault at the same place, and
// the same model state left behind, faults mid-way included.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "model/command_error.h"
#include "model/extended.h"
#include "support/address_space_limit.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Everything a scan can be told apart by, with floats by their bits.
struct ScanOutcome {
    std::vector<std::string> journal;
    std::vector<std::string> points;
    std::vector<std::string> progress;
    std::string failure;  // the exception's kind and text; empty when the scan returned
    std::uint32_t alfa = 0, Ke = 0, b2 = 0, b1 = 0;
    std::string summary;
};

std::string Bits(double value) {
    return std::to_string(std::bit_cast<std::uint64_t>(value));
}

std::string Describe(const ScanSummary& summary) {
    std::string text;
    for (const auto& degree : {summary.alfaStar, summary.alfaStarStar, summary.optimum}) {
        text += degree ? Bits(*degree) + " " : "- ";
    }
    return text;
}

ScanOutcome Scan(const fs::path& file, int jobs) {
    ModelState state;
    RecordingHost host;
    ScanOutcome outcome;
    try {
        outcome.summary = Describe(ScanStabilityDegrees(state, {file, '.'}, host, {jobs}));
    } catch (const FloatingPointFault& fault) {
        outcome.failure = std::string("FloatingPointFault: ") + fault.what();
    } catch (const CommandError& error) {
        outcome.failure = std::string("CommandError: ") + error.what();
    }
    outcome.journal = host.journal;
    for (const auto& point : host.points) {
        outcome.points.push_back(Bits(point.x) + " " + Bits(point.y));
    }
    for (const auto& [degree, alfa] : host.progress) {
        outcome.progress.push_back(std::to_string(degree) + " " + Bits(alfa));
    }
    outcome.alfa = std::bit_cast<std::uint32_t>(state.alfa);
    outcome.Ke = std::bit_cast<std::uint32_t>(state.gains.Ke);
    outcome.b2 = std::bit_cast<std::uint32_t>(state.gains.b2);
    outcome.b1 = std::bit_cast<std::uint32_t>(state.gains.b1);
    return outcome;
}

// Every fixture of the scan tests: finished scans, early stops, refusals and faults.
std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(MODAL_TEST_DATA_DIR)) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ScanJobsIdentity : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(ScanJobsIdentity, MatchesTheScanOnOneThread) {
    const auto& [name, jobs] = GetParam();
    const fs::path file = fs::path(MODAL_TEST_DATA_DIR) / (name + ".txt");
    const ScanOutcome one = Scan(file, 1);
    const ScanOutcome many = Scan(file, jobs);
    EXPECT_EQ(many.journal, one.journal);
    EXPECT_EQ(many.points, one.points);
    EXPECT_EQ(many.progress, one.progress);
    EXPECT_EQ(many.failure, one.failure);
    EXPECT_EQ(many.summary, one.summary);
    EXPECT_EQ(many.alfa, one.alfa);
    EXPECT_EQ(many.Ke, one.Ke);
    EXPECT_EQ(many.b2, one.b2);
    EXPECT_EQ(many.b1, one.b1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScanJobsIdentity,
                         ::testing::Combine(::testing::ValuesIn(FixtureNames()),
                                            ::testing::Values(2, 3, 4, 0)),
                         [](const auto& info) {
                             const int jobs = std::get<1>(info.param);
                             return std::get<0>(info.param) + "_jobs" +
                                    (jobs == 0 ? std::string("EveryCore") : std::to_string(jobs));
                         });

// Faults next to stops, with what they leave in the model state, worked out by hand:
// Ku = a2 = 1 and a1 = 0, so Ke = alfa^3, b2 = 3 / alfa^2 and b1 = 3 / alfa - 1 / Ke.
struct FaultCase {
    const char* name;
    const char* file;
    std::size_t plotted;    // degrees plotted
    std::size_t announced;  // degrees the scan started
    const char* failure;    // empty: the scan ends normally
    float alfa, Ke, b2, b1;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ScanFaultState : public ::testing::TestWithParam<std::tuple<FaultCase, int>> {};

TEST_P(ScanFaultState, LeavesTheStateOfTheDegreeThatFaulted) {
    const auto& [c, jobs] = GetParam();
    const ScanOutcome outcome = Scan(fs::path(MODAL_TEST_DATA_DIR) / c.file, jobs);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.points.size(), 3 * c.plotted);
    EXPECT_EQ(outcome.progress.size(), c.announced);
    EXPECT_EQ(outcome.alfa, std::bit_cast<std::uint32_t>(c.alfa));
    EXPECT_EQ(outcome.Ke, std::bit_cast<std::uint32_t>(c.Ke));
    EXPECT_EQ(outcome.b2, std::bit_cast<std::uint32_t>(c.b2));
    EXPECT_EQ(outcome.b1, std::bit_cast<std::uint32_t>(c.b1));
}

const FaultCase kFaultCases[] = {
    // Ke = 0 is stored at alfa 0, then 3 / alfa^2 divides by zero: b2 and b1 stay those of -0.5.
    {"GainsFaultMidScan", "gains_fault_mid_scan.txt", 2, 3,
     "FloatingPointFault: Floating point division by zero", 0.0f, 0.0f, 12.0f, 2.0f},
    // The fault at 0, computed ahead, is not reached: the scan ends at the abandoned -1.
    {"FaultAheadOfAnAbandonedRun", "gains_fault_after_abandoned_run.txt", 0, 1, "", -1.0f, -1.0f,
     3.0f, -2.0f},
    // alfa^3 overflows before Ke is stored: the gains stay those of alfa 1.
    {"OverflowAfterACompletedRun", "gains_overflow_after_a_run.txt", 1, 2,
     "FloatingPointFault: Floating point overflow", 1e13f, 1.0f, 3.0f, 2.0f},
    // The overflow, computed ahead, is not reached; the summary leaves the gains of 4.
    {"OverflowAheadOfAControlStop", "gains_overflow_after_control_stop.txt", 1, 1, "", 4.0f, 64.0f,
     0.1875f, 0.734375f},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanFaultState,
                         ::testing::Combine(::testing::ValuesIn(kFaultCases),
                                            ::testing::Values(1, 2, 3, 4)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_jobs" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Stopped once the first degree's points are in: the scan stops at the second degree, with
// its gains, however many runs were computed ahead.
class InterruptAfterFirstDegree : public RecordingHost {
  public:
    void addPoint(SeriesPosition series, double x, double y) override {
        RecordingHost::addPoint(series, x, y);
        if (series == SeriesPosition::Limit) flag = true;
    }
    std::atomic<bool> flag{false};
};

class ScanJobsInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(ScanJobsInterrupt, StopsAtTheDegreeInOrder) {
    ModelState state;
    InterruptAfterFirstDegree host;
    EXPECT_THROW(
        ScanStabilityDegrees(state, {fs::path(MODAL_TEST_DATA_DIR) / "within_limit.txt", '.'}, host,
                             {.jobs = GetParam(), .stop = &host.flag}),
        CommandInterrupted);
    EXPECT_EQ(host.points.size(), 3u);
    EXPECT_EQ(state.alfa, 1.0f);
    EXPECT_EQ(state.gains.Ke, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Jobs, ScanJobsInterrupt, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param); });

// Without the address space for a thread's stack, the scan runs on the caller's thread.
TEST(ScanJobs, WithoutRoomForThreadsRunsOnTheCallersThread) {
    if (!modal::testing::kAddressSpaceLimitUsable) {
        GTEST_SKIP() << modal::testing::kAddressSpaceLimitUnusable;
    }
    const fs::path file = fs::path(MODAL_TEST_DATA_DIR) / "many_degrees.txt";
    const ScanOutcome one = Scan(file, 1);
    ScanOutcome many;
    {
        const modal::testing::AddressSpaceLimit limit(4 << 20);
        ASSERT_TRUE(limit.active());
        many = Scan(file, 4);
    }
    EXPECT_EQ(many.failure, "");
    EXPECT_EQ(many.journal, one.journal);
    EXPECT_EQ(many.points, one.points);
}

}  // namespace
}  // namespace modal
