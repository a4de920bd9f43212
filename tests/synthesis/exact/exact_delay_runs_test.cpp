// SPDX-License-Identifier: GPL-3.0-or-later
// The exact check's trajectory, abandoned runs, refusals, interruption and threads.
#include "synthesis/exact/exact_delay.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/extended.h"
#include "model/gains.h"
#include "support/exact_example.h"
#include "synthesis/exact/exact_plant.h"

namespace modal {
namespace {

using exact_test::Example;
using exact_test::RowName;

// The state stays at rest through the dead time: x = 0 and u = Ke up to t = part, no
// control before 0; the criterion holds what the samples show.
TEST(ExactTrajectoryTest, RestsThroughTheDeadTimeAndAgreesWithTheCriterion) {
    const ModelParameters params = Example();
    const float Ke = 2.048f;  // alfa^3 a2 / Ku at 1.6, as stored
    const std::vector<float> times = {0.25f, -1, 0, 0.5f, std::nanf(""), 31, 0.5001f};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, GainsFor(params, 1.6f), times);
    const auto& s = trajectory.samples;
    ASSERT_EQ(s.size(), times.size());
    EXPECT_TRUE(s[0].reached && s[0].x == 0 && s[0].u == Ke);
    EXPECT_TRUE(s[1].reached && s[1].x == 0 && s[1].u == 0);
    EXPECT_TRUE(s[2].reached && s[2].x == 0 && s[2].u == Ke);
    EXPECT_TRUE(s[3].reached && s[3].x == 0 && s[3].u == Ke);
    EXPECT_FALSE(s[4].reached);
    EXPECT_TRUE(s[5].reached);
    EXPECT_NEAR(s[5].x, 1, 1e-5);
    EXPECT_TRUE(s[6].reached && s[6].x > 0 && s[6].u < Ke);
    // Running on beyond tfinite changes nothing of the criterion.
    const ExactRun run = RunExactDelay(params, GainsFor(params, 1.6f));
    EXPECT_EQ(trajectory.run.e, run.e);
    EXPECT_EQ(trajectory.run.uMax, run.uMax);

    // The trapezoidal rule on 30,001 samples reproduces e (its own error is near 1e-7).
    std::vector<float> grid;
    for (int i = 0; i <= 30000; ++i) grid.push_back(static_cast<float>(i * 1e-3));
    const ExactTrajectory dense = ExactTrajectoryAt(params, GainsFor(params, 1.6f), grid);
    double integral = 0;
    for (std::size_t i = 1; i < grid.size(); ++i) {
        integral += (grid[i] - grid[i - 1]) *
                    (std::fabs(1 - dense.samples[i - 1].x) + std::fabs(1 - dense.samples[i].x)) / 2;
    }
    EXPECT_NEAR(integral, run.e, 1e-5);
}

// Runs whose error integral passes 10 are abandoned, however wild the degree; the
// trajectory ends with them.
struct AbandonedCase {
    const char* name;
    float part;
    float alfa;
    float lastReached;   // a time the trajectory still reaches
    float firstMissing;  // a time it no longer reaches
};

class AbandonedRunTest : public ::testing::TestWithParam<AbandonedCase> {};

TEST_P(AbandonedRunTest, EndsWithoutAResult) {
    const auto& c = GetParam();
    ModelParameters params = Example();
    params.part = c.part;
    const ExactRun run = RunExactDelay(params, GainsFor(params, c.alfa));
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.e, 0);
    EXPECT_EQ(run.uMax, 0);

    const std::vector<float> times = {c.lastReached, c.firstMissing};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, GainsFor(params, c.alfa), times);
    EXPECT_FALSE(trajectory.run.completed);
    EXPECT_TRUE(trajectory.samples[0].reached);
    EXPECT_FALSE(trajectory.samples[1].reached);
}

const AbandonedCase kAbandonedCases[] = {
    {"ExampleOneNine", 0.5f, 1.9f, 20, 25},
    {"WildDegree", 0.5f, 50, 0.5f, 1},
    {"DeadTimeBeyondTheLimit", 12, 1.6f, 10, 10.5f},  // |1 - x| = 1 until part
};
INSTANTIATE_TEST_SUITE_P(Table, AbandonedRunTest, ::testing::ValuesIn(kAbandonedCases),
                         [](const auto& info) { return RowName(info.param.name); });

// Past tfinite nothing abandons a run, but an overflowing state still ends the trajectory
// (no infinite or NaN sample).
TEST(ExactTrajectoryTest, OverflowPastTfiniteEndsTheTrajectoryOnly) {
    ModelParameters params = Example();
    params.tfinite = 0.5f;  // the criterion is the rest alone: e = 0.5
    const std::vector<float> times = {0.25f, 0.6f, 100};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, GainsFor(params, 50), times);
    EXPECT_TRUE(trajectory.run.completed);
    EXPECT_EQ(trajectory.run.e, 0.5);
    EXPECT_EQ(trajectory.run.uMax, 62500);
    EXPECT_TRUE(trajectory.samples[1].reached);
    EXPECT_TRUE(std::isfinite(trajectory.samples[1].x));
    EXPECT_FALSE(trajectory.samples[2].reached);
}

TEST(ExactInterruptTest, SetFlagStopsTheRun) {
    const std::atomic<bool> interrupt{true};
    const std::vector<float> times = {1};
    EXPECT_THROW(RunExactDelay(Example(), GainsFor(Example(), 1.6f), &interrupt),
                 CommandInterrupted);
    EXPECT_THROW(ExactTrajectoryAt(Example(), GainsFor(Example(), 1.6f), times, &interrupt),
                 CommandInterrupted);
    const std::atomic<bool> running{false};
    EXPECT_TRUE(RunExactDelay(Example(), GainsFor(Example(), 1.6f), &running).completed);
}

// Setups the check refuses before integrating, rather than run for hours or allocate
// gigabytes.
struct RefusalCase {
    const char* name;
    float part;
    float tfinite;
    float sampleTime;
    const char* message;
};

class ExactRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ExactRefusalTest, RefusesWithTheReason) {
    const auto& c = GetParam();
    ModelParameters params = Example();
    params.part = c.part;
    params.tfinite = c.tfinite;
    const std::vector<float> times = {c.sampleTime};
    try {
        ExactTrajectoryAt(params, GainsFor(params, 1), times);
        ADD_FAILURE() << "not refused";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

const RefusalCase kRefusalCases[] = {
    {"TinyDeadTime", 1e-7f, 30, 1,
     "Точный расчет с задержкой потребовал бы 299999996 шагов по 0.000000100 сек до "
     "t=30.000 сек, больше допустимых 100000000: уменьшите tfinite или увеличьте part"},
    {"FarSampleTime", 0.5f, 30, 1e9f,
     "Точный расчет с задержкой потребовал бы 119999999940 шагов по 0.008333333 сек до "
     "t=1000000000.000 сек, больше допустимых 100000000: уменьшите tfinite или alfa"},
    {"HugeDeadTime", 1e5f, 1.5e5f, 1,
     "Точный расчет с задержкой part=100000.000 сек потребовал бы хранить 6000000 значений "
     "управления, больше допустимых 4194304: уменьшите part или tfinite"},
    {"NegativeDeadTime", -0.5f, 30, 1,
     "Время запаздывания part=-0.500 сек отрицательно: точный расчет с задержкой "
     "невозможен, задайте part не меньше нуля"},
};
INSTANTIATE_TEST_SUITE_P(Table, ExactRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return RowName(info.param.name); });

// The check's plant is the parameters as read and the gains as given, nothing computed again.
TEST(ExactParamsTest, PlantHoldsTheParametersAndTheGainsGiven) {
    const ModelParameters params = Example();
    const Gains gains{1.25f, -0.5f, 3.0f};
    const ExactPlant plant = ExactPlant::of(params, gains);
    EXPECT_EQ(plant.Ke, 1.25);
    EXPECT_EQ(plant.b2, -0.5);
    EXPECT_EQ(plant.b1, 3.0);
    EXPECT_EQ(plant.Ku, double(params.Ku));
    EXPECT_EQ(plant.a1, double(params.a1));
    EXPECT_EQ(plant.a2, double(params.a2));
    EXPECT_EQ(plant.part, double(params.part));
    EXPECT_EQ(plant.tfinite, double(params.tfinite));
    EXPECT_EQ(plant.x1, double(params.x1));
}

// Runs share nothing: degrees run on two threads give the numbers they give alone.
TEST(ExactThreadsTest, ConcurrentRunsMatchSequentialOnes) {
    const ModelParameters params = Example();
    const ExactRun alone16 = RunExactDelay(params, GainsFor(params, 1.6f));
    const ExactRun alone17 = RunExactDelay(params, GainsFor(params, 1.7f));
    ExactRun concurrent16, concurrent17;
    {
        std::jthread first([&] { concurrent16 = RunExactDelay(params, GainsFor(params, 1.6f)); });
        std::jthread second([&] { concurrent17 = RunExactDelay(params, GainsFor(params, 1.7f)); });
    }
    EXPECT_EQ(concurrent16.e, alone16.e);
    EXPECT_EQ(concurrent16.uMax, alone16.uMax);
    EXPECT_EQ(concurrent17.e, alone17.e);
    EXPECT_EQ(concurrent17.uMax, alone17.uMax);
}

}  // namespace
}  // namespace modal
