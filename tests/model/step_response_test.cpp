// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/step_response.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/extended.h"
#include "model/gains.h"
#include "model/model_state.h"

namespace modal {
namespace {

// The state that a missing parameter file gives.
ModelState Defaults() {
    ModelState s;
    s.x1 = s.f0 = s.Ku = s.Kf = s.part = s.u0 = 0.1f;
    s.a2 = s.a1 = s.alfa1 = s.alfa2 = s.alfastep = 0.1f;
    s.factor = 10;
    s.tfinite = 10.0f;
    s.dt = 0.01f;
    return s;
}

// A loop small enough to follow by hand: Ku = a2 = 1, a1 = 0, dt = 1 and four steps.
// x stays 0 for three steps and then jumps to alfa^3, so E = 3 + |1 - alfa^3|.
ModelState FourUnitSteps(std::int32_t factor) {
    ModelState s;
    s.x1 = 1.0f;
    s.Ku = 1.0f;
    s.a2 = 1.0f;
    s.a1 = 0.0f;
    s.factor = factor;
    s.dt = 1.0f;
    s.tfinite = 4.0f;
    return s;
}

std::string FiveSignificantDigits(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", static_cast<double>(value));
    return text;
}

struct DefaultRunCase {
    const char* name;
    float alfa;
    const char* e;  // to five significant digits
};

class DefaultRunTest : public ::testing::TestWithParam<DefaultRunCase> {};

TEST_P(DefaultRunTest, CompletesWithThePublishedCriterion) {
    const auto& c = GetParam();
    ModelState state = Defaults();
    DelayLine line(state.factor);
    RunResult result;
    ASSERT_TRUE(SimulateRun(state, line, c.alfa, result));
    EXPECT_EQ(FiveSignificantDigits(result.e), c.e);
    // The first control value is Ke itself (x, x' and x'' are still 0 then).
    EXPECT_GE(result.uMax, std::fabs(GainsFor(state, c.alfa).Ke));
    // 1000 steps of the ten-slot ring bring its head back to slot 0.
    EXPECT_EQ(line.head(), 0);
}

const DefaultRunCase kDefaultRuns[] = {
    {"One", 1.0f, "0.31397"},
    {"Two", 2.0f, "0.15247"},
    {"Five", 5.0f, "0.062101"},
    {"FiveAndAHalf", 5.5f, "0.42074"},
};

INSTANTIATE_TEST_SUITE_P(Table, DefaultRunTest, ::testing::ValuesIn(kDefaultRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulateRun, AbandonedRunLeavesTheResultUntouched) {
    for (float alfa : {6.0f, -1.0f}) {  // too fast for the dead time; poles at +1
        ModelState state = Defaults();
        DelayLine line(state.factor);
        RunResult result{123.0f, 456.0f};
        EXPECT_FALSE(SimulateRun(state, line, alfa, result)) << "alfa " << alfa;
        EXPECT_EQ(result.e, 123.0f);
        EXPECT_EQ(result.uMax, 456.0f);
    }
}

TEST(SimulateRun, ErrorIntegralOfExactlyTenDoesNotAbandon) {
    ModelState state = FourUnitSteps(1);
    state.x1 = 0.5f;
    DelayLine line(state.factor);
    RunResult result;
    ASSERT_TRUE(SimulateRun(state, line, 2.0f, result));  // E = 3 + |1 - 8| = 10
    EXPECT_EQ(result.e, 5.0f);
}

TEST(SimulateRun, ErrorIntegralAboveTenAbandons) {
    ModelState state = FourUnitSteps(1);
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    EXPECT_FALSE(SimulateRun(state, line, 2.5f, result));  // E = 3 + 14.625
    EXPECT_EQ(result.e, 123.0f);
}

// The peak control level is the largest |u| among the values the controller computes,
// before the delay line. Worked by hand for four unit steps at alfa 1 (Ke 1, b2 3, b1 2).
struct PeakCase {
    const char* name;
    std::int32_t factor;
    float e;
    float uMax;
};

class PeakControlTest : public ::testing::TestWithParam<PeakCase> {};

TEST_P(PeakControlTest, IsTheLargestMagnitudeComputed) {
    const auto& c = GetParam();
    ModelState state = FourUnitSteps(c.factor);
    DelayLine line(state.factor);
    RunResult result;
    ASSERT_TRUE(SimulateRun(state, line, 1.0f, result));
    EXPECT_EQ(result.e, c.e);
    EXPECT_EQ(result.uMax, c.uMax);
}

const PeakCase kPeakCases[] = {
    // No dead time: u = 1, -2, 5, -10. The peak is negative, so not the largest u.
    {"OneSlot", 1, 3.0f, 10.0f},
    {"TwoSlots", 2, 3.0f, 10.0f},
    // One step of dead time: u = 1, 1, -2, -4 computed; the plant receives 0, 1, 1, -2,
    // whose largest magnitude (2) must not be taken.
    {"ThreeSlots", 3, 4.0f, 4.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, PeakControlTest, ::testing::ValuesIn(kPeakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a dead time longer than the run the plant never moves: every computed u is Ke
// and the error integral grows by dt per step, exactly as t does.
ModelState PlantThatNeverMoves(float tfinite) {
    ModelState s = Defaults();
    s.x1 = 1.0f;
    s.factor = 2000;
    s.tfinite = tfinite;
    return s;
}

TEST(SimulateRun, PeakOfANegativeControlIsItsMagnitude) {
    ModelState state = PlantThatNeverMoves(5.0f);
    DelayLine line(state.factor);
    RunResult result;
    ASSERT_TRUE(SimulateRun(state, line, -1.0f, result));
    EXPECT_EQ(GainsFor(state, -1.0f).Ke, -1.0f);
    EXPECT_EQ(result.uMax, 1.0f);
}

TEST(SimulateRun, StepsUntilTheSummedStepReachesTfinite) {
    ModelState state = PlantThatNeverMoves(5.0f);
    DelayLine line(state.factor);
    RunResult result;
    ASSERT_TRUE(SimulateRun(state, line, 1.0f, result));
    float t = 0.0f;
    int steps = 0;
    while (t < 5.0f) {
        t += 0.01f;
        ++steps;
    }
    EXPECT_EQ(steps, 500);
    EXPECT_EQ(line.head(), 500);  // one push per step after the fill of 2000
    EXPECT_EQ(result.e, t);       // E was summed exactly like t
}

// With the default dt and tfinite the 1000th step takes t, and with it this E, past 10:
// a run that took only 999 steps would have completed.
TEST(SimulateRun, DefaultStepAndSpanTakeAThousandSteps) {
    ModelState state = PlantThatNeverMoves(10.0f);
    DelayLine line(state.factor);
    RunResult result;
    EXPECT_FALSE(SimulateRun(state, line, 1.0f, result));
    EXPECT_EQ(line.head(), 1000);
}

struct NoStepCase {
    const char* name;
    float tfinite;
    float dt;
};

class NoStepTest : public ::testing::TestWithParam<NoStepCase> {};

TEST_P(NoStepTest, CompletesWithZeroResults) {
    ModelState state = Defaults();
    state.tfinite = GetParam().tfinite;
    state.dt = GetParam().dt;
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    ASSERT_TRUE(SimulateRun(state, line, 1.0f, result));
    EXPECT_EQ(result.e, 0.0f);
    EXPECT_EQ(result.uMax, 0.0f);
    // The gains are still computed: gains that fault end the run that takes no step.
    state.Ku = 0;
    EXPECT_THROW(SimulateRun(state, line, 1.0f, result), FloatingPointFault);
}

const NoStepCase kNoStepCases[] = {
    {"ZeroSpan", 0.0f, 0.01f},
    {"NegativeSpan", -5.0f, 0.01f},
    {"ZeroSpanAndZeroStep", 0.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, NoStepTest, ::testing::ValuesIn(kNoStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulateRun, StateBeyondSingleRangeFaults) {
    ModelState state = Defaults();
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    try {
        SimulateRun(state, line, 1e8f, result);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FloatingPointFault::Kind::Overflow);
        EXPECT_STREQ(fault.what(), "Floating point overflow");
    }
    EXPECT_EQ(result.e, 123.0f);
}

TEST(SimulateRun, GainFaultEndsTheRun) {
    ModelState state = Defaults();
    DelayLine line(state.factor);
    RunResult result;
    try {
        SimulateRun(state, line, 0.0f, result);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FloatingPointFault::Kind::DivisionByZero);
    }
}

// Time must advance: the step whose stored t + dt does not exceed t ends the command.
struct AdvanceCase {
    const char* name;
    float dt;
    float tfinite;
    bool refused;
};

const AdvanceCase kAdvanceCases[] = {
    {"DefaultStep", 0.01f, 10.0f, false},
    {"ZeroStep", 0.0f, 10.0f, true},
    {"NegativeStep", -0.01f, 10.0f, true},
    // t reaches 2 (about 8.4 million steps), where 1e-7 is less than half a unit.
    {"StepLostAgainstTime", 1e-7f, 10.0f, true},
    {"SmallStepSmallSpan", 1e-7f, 1e-6f, false},
    {"ZeroStepNoSpan", 0.0f, 0.0f, false},
    {"NegativeStepNegativeSpan", -1.0f, -5.0f, false},
    // 2^-23 advances every t below 2 exactly, and reaches 2; at 2 it is a tie that
    // rounds back to 2, so any tfinite above 2 is never reached.
    {"SmallestStepReachingTwo", 0x1p-23f, 2.0f, false},
    {"SmallestStepStallingAtTwo", 0x1p-23f, 0x1.000002p1f, true},
};

class SimulateRunAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(SimulateRunAdvanceTest, RefusesOnlyAStalledClock) {
    const auto& c = GetParam();
    ModelState state = Defaults();
    state.dt = c.dt;
    state.tfinite = c.tfinite;
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    if (!c.refused) {
        EXPECT_TRUE(SimulateRun(state, line, 1.0f, result));
        return;
    }
    try {
        SimulateRun(state, line, 1.0f, result);
        ADD_FAILURE() << "not refused";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(),
                     "Шаг интегрирования dt=part/factor не продвигает время до tfinite: задайте "
                     "part, factor и tfinite так, чтобы шаг был больше нуля и не терялся на фоне "
                     "tfinite");
    }
    EXPECT_EQ(result.e, 123.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, SimulateRunAdvanceTest, ::testing::ValuesIn(kAdvanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Time would stall at 2^24 s with dt = 1, but the run passes E = 10 after a few steps:
// the abandonment test comes first, and nothing is refused.
TEST(SimulateRun, AbandonsLongBeforeTimeWouldStall) {
    ModelState state = FourUnitSteps(1);
    state.tfinite = 1e8f;
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    EXPECT_FALSE(SimulateRun(state, line, 2.5f, result));
    EXPECT_EQ(result.e, 123.0f);
}

// A set interrupt flag ends the run after its first step; an unset one changes nothing.
TEST(SimulateRun, StopsAtAStepWhenInterrupted) {
    ModelState state = FourUnitSteps(1);
    DelayLine line(state.factor);
    RunResult result{123.0f, 456.0f};
    const std::atomic<bool> unset{false};
    EXPECT_TRUE(SimulateRun(state, line, 0.5f, result, &unset));
    EXPECT_EQ(result.e, 3.875f);

    const std::atomic<bool> set{true};
    result = {123.0f, 456.0f};
    EXPECT_THROW(SimulateRun(state, line, 0.5f, result, &set), CommandInterrupted);
    EXPECT_EQ(result.e, 123.0f);
}

}  // namespace
}  // namespace modal
