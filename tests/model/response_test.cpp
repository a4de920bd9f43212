// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/response.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/log_sink.h"
#include "model/command_error.h"
#include "model/extended.h"
#include "model/gains.h"
#include "params/load_parameters.h"
#include "support/float_bits.h"

namespace modal {
namespace {

using testing::FloatBits;

class NoLog : public LogSink {
  public:
    void appendLine(const std::string&) override {}
};

ModelParameters Loaded(const char* path) {
    ModelParameters state;
    NoLog log;
    LoadParameters(state, {path, '.'}, log);
    return state;
}

struct Trajectory {
    std::vector<ResponseRow> rows;
    bool completed = false;
};

// The run written afresh from the model's equations, apart from the code under test: every
// expression in extended precision, stored once in single precision, and the dead time as
// an index into the whole history of control values instead of a ring.
Trajectory IndependentRun(const ModelParameters& state, float alfa) {
    using L = long double;
    const Gains gains = GainsFor(state, alfa);
    const float dt = state.dt;
    const L perA2 = 1.0L / L(state.a2);
    std::vector<float> controls(static_cast<std::size_t>(state.factor), 0.0f);
    const std::size_t lag = state.factor >= 3 ? static_cast<std::size_t>(state.factor) - 2 : 0;
    float x = 0, dx = 0, ddx = 0, delayed = 0, E = 0, t = 0;
    Trajectory run;
    run.rows.push_back({0, 0, 0});
    while (t < state.tfinite) {
        x = static_cast<float>(L(dx) * dt + x);
        dx = static_cast<float>(L(ddx) * dt + dx);
        ddx = static_cast<float>(((L(state.Ku) * delayed - dx) - L(state.a1) * ddx) * perA2 * dt +
                                 ddx);
        const float u =
            static_cast<float>((((1.0L - x) - L(gains.b1) * dx) - L(gains.b2) * ddx) * gains.Ke);
        controls.push_back(u);
        delayed = controls[controls.size() - 1 - lag];
        E = static_cast<float>(L(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
        if (E > 10) return run;
        t = static_cast<float>(L(dt) + t);
        run.rows.push_back({t, x, u});
    }
    run.completed = true;
    return run;
}

// The first row whose t, x or u differs in any bit, or the common length.
std::size_t FirstDifference(const std::vector<ResponseRow>& a, const std::vector<ResponseRow>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && FloatBits(a[i].t) == FloatBits(b[i].t) &&
           FloatBits(a[i].x) == FloatBits(b[i].x) && FloatBits(a[i].u) == FloatBits(b[i].u)) {
        ++i;
    }
    return i;
}

struct TrajectoryCase {
    const char* name;
    const char* params;
    float alfa;
    bool completes;
    friend void PrintTo(const TrajectoryCase& c, std::ostream* out) { *out << c.name; }
};

class TrajectoryTest : public ::testing::TestWithParam<TrajectoryCase> {};

TEST_P(TrajectoryTest, MatchesTheEquationsToTheBit) {
    const auto& c = GetParam();
    ModelParameters state = Loaded(c.params);
    const Trajectory expected = IndependentRun(state, c.alfa);
    const Response response = ComputeResponse(state, c.alfa);

    ASSERT_EQ(expected.completed, c.completes) << "the case no longer tests what it names";
    EXPECT_EQ(response.completed, expected.completed);
    ASSERT_EQ(response.rows.size(), expected.rows.size());
    const std::size_t differs = FirstDifference(response.rows, expected.rows);
    ASSERT_EQ(differs, response.rows.size())
        << "row " << differs << ": t=" << response.rows[differs].t
        << " x=" << response.rows[differs].x << " u=" << response.rows[differs].u
        << ", expected t=" << expected.rows[differs].t << " x=" << expected.rows[differs].x
        << " u=" << expected.rows[differs].u;
}

TEST_P(TrajectoryTest, IsTheRunOfTheScan) {
    const auto& c = GetParam();
    const ModelParameters state = Loaded(c.params);
    const Response response = ComputeResponse(state, c.alfa);
    DelayLine delayLine(state.factor);
    RunResult run;
    EXPECT_EQ(SimulateRun(state, delayLine, c.alfa, run), response.completed);
    EXPECT_EQ(FloatBits(response.result.e), FloatBits(run.e));
    EXPECT_EQ(FloatBits(response.result.uMax), FloatBits(run.uMax));
}

// Given the degree's gains, the response is the one that computes them itself.
TEST_P(TrajectoryTest, WithTheGainsGivenIsTheSameRun) {
    const auto& c = GetParam();
    const ModelParameters state = Loaded(c.params);
    const Response computing = ComputeResponse(state, c.alfa);
    const Response given = ComputeResponse(state, GainsFor(state, c.alfa));
    EXPECT_EQ(given.completed, computing.completed);
    EXPECT_EQ(FloatBits(given.result.e), FloatBits(computing.result.e));
    EXPECT_EQ(FloatBits(given.result.uMax), FloatBits(computing.result.uMax));
    ASSERT_EQ(given.rows.size(), computing.rows.size());
    EXPECT_EQ(FirstDifference(given.rows, computing.rows), given.rows.size());
}

const TrajectoryCase kTrajectories[] = {
    {"ExampleAtOnePointSix", MODAL_EXAMPLE_PARAMS, 1.6f, true},
    {"ExampleAtZeroPointFour", MODAL_EXAMPLE_PARAMS, 0.4f, true},
    {"DefaultsAtOne", "/dev/null", 1.0f, true},
    {"ExampleAbandonedAtTwo", MODAL_EXAMPLE_PARAMS, 2.0f, false},
};

INSTANTIATE_TEST_SUITE_P(Table, TrajectoryTest, ::testing::ValuesIn(kTrajectories),
                         [](const auto& info) { return std::string(info.param.name); });

// Ku = a2 = Ke = 1, a1 = 0, no dead time (factor 1), dt = 3: b2 = 3, b1 = 2, and the
// first three steps leave x at 0 (E = 3, 6, 9) while u is 1, then -8, then 127. The fourth
// step brings x to 27 and E to 87: the run is abandoned before that step advances t.
ModelParameters AbandonedAtTheFourthStep() {
    ModelParameters state;
    state.x1 = 1;
    state.Ku = 1;
    state.a2 = 1;
    state.a1 = 0;
    state.factor = 1;
    state.dt = 3;
    state.tfinite = 100;
    return state;
}

TEST(ComputeResponse, AbandonedRunEndsWithTheLastStepThatAdvancedTime) {
    ModelParameters state = AbandonedAtTheFourthStep();
    const Response response = ComputeResponse(state, 1.0f);
    EXPECT_FALSE(response.completed);
    const std::vector<ResponseRow> expected = {{0, 0, 0}, {3, 0, 1}, {6, 0, -8}, {9, 0, 127}};
    ASSERT_EQ(response.rows.size(), expected.size());
    EXPECT_EQ(FirstDifference(response.rows, expected), expected.size());
}

TEST(ComputeResponse, CompletedRunEndsAtTheFirstTimeNotBeforeTfinite) {
    ModelParameters state = Loaded(MODAL_EXAMPLE_PARAMS);
    const Response response = ComputeResponse(state, 1.0f);
    ASSERT_TRUE(response.completed);
    ASSERT_GE(response.rows.size(), 2u);
    EXPECT_GE(response.rows.back().t, state.tfinite);
    EXPECT_LT(response.rows[response.rows.size() - 2].t, state.tfinite);
    // The peak control level is that of the rows' u: they hold u before the delay.
    float peak = 0;
    for (const ResponseRow& row : response.rows) peak = std::fmax(peak, std::fabs(row.u));
    EXPECT_EQ(FloatBits(peak), FloatBits(response.result.uMax));
}

// dt = 1 advances t exactly, so tfinite steps bring t to tfinite. The accepted run is
// abandoned within a few steps: the limit costs no memory to test.
TEST(ComputeResponse, RefusesMoreStepsThanTheLimitBeforeRunning) {
    ModelParameters state = AbandonedAtTheFourthStep();
    state.dt = 1;
    state.tfinite = static_cast<float>(kMaxResponseSteps);
    EXPECT_NO_THROW(ComputeResponse(state, 1.0f));
    state.tfinite = static_cast<float>(kMaxResponseSteps + 1);
    state.Ku = 0;  // gains that fault: the refusal must come first
    try {
        ComputeResponse(state, 1.0f);
        FAIL() << "a response of more than " << kMaxResponseSteps << " steps was computed";
    } catch (const CommandError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Переходный процесс слишком длинный: больше 10000000 шагов интегрирования до "
                  "tfinite=10000001.00 сек при factor=1; уменьшите tfinite или factor");
    }
}

TEST(ComputeResponse, StopsWhenInterrupted) {
    ModelParameters state = Loaded(MODAL_EXAMPLE_PARAMS);
    const std::atomic<bool> interrupt{true};
    EXPECT_THROW(ComputeResponse(state, 1.0f, &interrupt), CommandInterrupted);
}

// The failures of a run reach the caller as SimulateRun reports them. (A step that t
// outgrows only after millions of steps is refused by the step limit first.)
struct FailureCase {
    const char* name;
    float dt;
    float tfinite;
    float alfa;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, ThrowsWhatTheScanRunThrows) {
    const auto& c = GetParam();
    ModelParameters state = AbandonedAtTheFourthStep();
    state.dt = c.dt;
    state.tfinite = c.tfinite;
    ModelParameters scanState = state;
    std::string scanError;
    try {
        DelayLine delayLine(scanState.factor);
        RunResult run;
        SimulateRun(scanState, delayLine, c.alfa, run);
    } catch (const std::exception& error) {
        scanError = error.what();
    }
    ASSERT_FALSE(scanError.empty()) << "the case no longer fails";
    try {
        ComputeResponse(state, c.alfa);
        FAIL() << "no failure";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), scanError);
    }
}

const FailureCase kFailures[] = {
    {"TimeThatDoesNotAdvance", 0, 1, 1.0f},
    {"NegativeStep", -1, 1, 1.0f},
    {"GainsOverflow", 1, 1, 1e20f},
    {"ZeroDegree", 1, 1, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
