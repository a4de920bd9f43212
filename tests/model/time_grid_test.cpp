// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/time_grid.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace modal::detail {
namespace {

// The clock one step after another, as the full loop steps it.
ClockRun StepByStep(float dt, float t, float tfinite, std::int64_t limit) {
    ClockRun run{0, t, ClockEnd::Reached};
    while (run.t < tfinite) {
        if (run.steps >= limit) return {run.steps, run.t, ClockEnd::Limited};
        const Extended sum = Extended(dt) + run.t;
        if (!(std::fabs(sum) < kSingleOverflow)) return {run.steps, run.t, ClockEnd::Overflows};
        if (!(static_cast<float>(sum) > run.t)) return {run.steps, run.t, ClockEnd::Stalls};
        run.t = static_cast<float>(sum);
        ++run.steps;
    }
    return run;
}

::testing::AssertionResult SameRun(float dt, float tfinite, std::int64_t limit) {
    const ClockRun expected = StepByStep(dt, 0.0f, tfinite, limit);
    const ClockRun run = AdvanceClock(dt, 0.0f, tfinite, limit);
    if (run.steps == expected.steps &&
        std::bit_cast<std::uint32_t>(run.t) == std::bit_cast<std::uint32_t>(expected.t) &&
        run.end == expected.end) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "dt=" << std::hexfloat << dt << " tfinite=" << tfinite << std::defaultfloat << ": "
           << run.steps << " steps to t=" << run.t << " ending " << int(run.end) << ", not "
           << expected.steps << " to " << expected.t << " ending " << int(expected.end);
}

struct ClockCase {
    const char* name;
    float dt;
    float tfinite;
    std::int64_t limit;
    ClockEnd end;  // what the case is meant to end with
    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class AdvanceClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AdvanceClockTest, TakesTheStepsOfTheStepByStepClock) {
    const auto& c = GetParam();
    ASSERT_EQ(StepByStep(c.dt, 0.0f, c.tfinite, c.limit).end, c.end);
    EXPECT_TRUE(SameRun(c.dt, c.tfinite, c.limit));
}

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

const ClockCase kClockCases[] = {
    {"Example", 0.025f, 20000.0f, kNoLimit, ClockEnd::Reached},
    {"Defaults", 0.01f, 10.0f, kNoLimit, ClockEnd::Reached},
    {"StallsAtTwoToTheNineteen", 0.025f, 1e6f, kNoLimit, ClockEnd::Stalls},
    // Ties: 2^-23 adds exactly one unit below 2 and half a unit at 2, which rounds to even.
    {"TieReachesTwo", 0x1p-23f, 2.0f, kNoLimit, ClockEnd::Reached},
    {"TieStallsAtTwo", 0x1p-23f, 0x1.000002p1f, kNoLimit, ClockEnd::Stalls},
    // 3 * 2^-24 is one and a half units in [1, 2): the increments alternate, then settle.
    {"OddTies", 3 * 0x1p-24f, 4.0f, kNoLimit, ClockEnd::Reached},
    {"ZeroStep", 0.0f, 1.0f, kNoLimit, ClockEnd::Stalls},
    {"NegativeStep", -0.5f, 1.0f, kNoLimit, ClockEnd::Stalls},
    {"NoSpan", 0.5f, 0.0f, kNoLimit, ClockEnd::Reached},
    {"Overflows", 1e38f, std::numeric_limits<float>::max(), kNoLimit, ClockEnd::Overflows},
    {"SubnormalStep", std::numeric_limits<float>::denorm_min(), 1e-40f, kNoLimit,
     ClockEnd::Reached},
    {"Limited", 0.025f, 20000.0f, 123456, ClockEnd::Limited},
    {"LimitOfExactlyTheSteps", 1.0f, 1000.0f, 1000, ClockEnd::Reached},
};

INSTANTIATE_TEST_SUITE_P(Table, AdvanceClockTest, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Steps of every size: plain ones and ones of few bits (which meet ties), with spans that end
// inside a binade or on its start. (A clock that stalls takes millions of steps to get there:
// the table holds those.)
TEST(AdvanceClock, RandomStepsAndSpans) {
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 3000; ++i) {
        const int exponent = -40 + static_cast<int>(random() % 60);
        const float dt = i % 2 == 0 ? std::ldexp(1.0f + unit(random), exponent)
                                    : std::ldexp(static_cast<float>(1 + random() % 64), exponent);
        float tfinite = dt * static_cast<float>(1 + random() % 5000);
        if (i % 7 == 0) tfinite = std::ldexp(1.0f, std::ilogb(tfinite));
        const std::int64_t limit = i % 13 == 0 ? random() % 5000 : kNoLimit;
        ASSERT_TRUE(SameRun(dt, tfinite, limit));
    }
}

}  // namespace
}  // namespace modal::detail
