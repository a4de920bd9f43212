#include "synthesis/exact_delay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/extended.h"
#include "synthesis/exact_integrate.h"
#include "synthesis/exact_sampler.h"
#include "synthesis/exact_step.h"

namespace modal {
namespace {

// The shipped example: x1=1, Ku=2, part=0.5, u0=2, a2=1, a1=3, tfinite=30.
ModelState Example() {
    ModelState state;
    state.x1 = 1;
    state.Ku = 2;
    state.part = 0.5f;
    state.u0 = 2;
    state.a2 = 1;
    state.a1 = 3;
    state.factor = 20;
    state.dt = 0.025f;
    state.tfinite = 30;
    return state;
}

ModelState WithoutDeadTime(float tfinite) {
    ModelState state = Example();
    state.part = 0;
    state.tfinite = tfinite;
    return state;
}

// The criterion at a refined or coarsened step (stepDivisor 2: half the planned step).
ExactOutcome RunWithStepDivisor(const ModelState& params, float alfa, double stepDivisor) {
    const ExactPlant plant = ExactPlant::ForDegree(params, alfa);
    return IntegrateExact(plant, PlanExactSteps(plant, plant.tfinite, stepDivisor), nullptr,
                          nullptr);
}

std::string RowName(const char* name) {
    return name;
}

// Without dead time the gains put a triple pole at -alfa: 1 - x = P(alfa t) e^(-alfa t),
// P(s) = 1 + s + s^2 / 2, and the integral of 1 - x over [0, T] is
// (3 - e^(-S) (3 + 2 S + S^2 / 2)) / alfa with S = alfa T.
double TriplePoleCriterion(double alfa, double T) {
    const double S = alfa * T;
    return (3 - std::exp(-S) * (3 + 2 * S + S * S / 2)) / alfa;
}

double TriplePoleX(double alfa, double t) {
    const double s = alfa * t;
    return 1 - (1 + s + s * s / 2) * std::exp(-s);
}

// u = Ke (1 - x - b1 x' - b2 x''), with x' = alfa^3 t^2 / 2 e^(-alfa t) and
// x'' = alfa^3 (t - alfa t^2 / 2) e^(-alfa t).
double TriplePoleU(const ExactPlant& p, double alfa, double t) {
    const double decay = std::exp(-alfa * t), cube = alfa * alfa * alfa;
    const double v = cube * t * t / 2 * decay, w = cube * (t - alfa * t * t / 2) * decay;
    return p.Ke * (1 - TriplePoleX(alfa, t) - p.b1 * v - p.b2 * w);
}

struct TriplePoleCase {
    const char* name;
    float alfa;
    float tfinite;
    double tolerance;  // relative; 1e-9 where the gains are exact in single precision,
                       // 1e-6 where their rounding moves the poles off the triple pole
};

class TriplePoleTest : public testing::TestWithParam<TriplePoleCase> {};

TEST_P(TriplePoleTest, GainsPlaceATriplePoleAtMinusAlfa) {
    const auto& c = GetParam();
    const ExactPlant p = ExactPlant::ForDegree(WithoutDeadTime(c.tfinite), c.alfa);
    // a2 s^3 + (a1 + Ku Ke b2) s^2 + (1 + Ku Ke b1) s + Ku Ke = a2 (s + alfa)^3.
    const double alfa = c.alfa, loopGain = p.Ku * p.Ke;
    EXPECT_NEAR((p.a1 + loopGain * p.b2) / p.a2, 3 * alfa, c.tolerance * 3 * alfa);
    EXPECT_NEAR((1 + loopGain * p.b1) / p.a2, 3 * alfa * alfa, c.tolerance * 3 * alfa * alfa);
    EXPECT_NEAR(loopGain / p.a2, alfa * alfa * alfa, c.tolerance * alfa * alfa * alfa);
}

TEST_P(TriplePoleTest, CriterionMatchesTheClosedForm) {
    const auto& c = GetParam();
    const ExactRun run = RunExactDelay(WithoutDeadTime(c.tfinite), c.alfa);
    ASSERT_TRUE(run.completed);
    const double expected = TriplePoleCriterion(c.alfa, c.tfinite);
    EXPECT_NEAR(run.e, expected, c.tolerance * expected);
    // The peak of |u| against the closed form's on a grid of 100,000 points.
    const ExactPlant p = ExactPlant::ForDegree(WithoutDeadTime(c.tfinite), c.alfa);
    double peak = 0;
    for (int i = 0; i <= 100000; ++i)
        peak = std::max(peak, std::fabs(TriplePoleU(p, c.alfa, c.tfinite * i / 100000.0)));
    EXPECT_NEAR(run.uMax, peak, 1e-6 * peak);
}

TEST_P(TriplePoleTest, TrajectoryMatchesTheClosedFormBetweenSteps) {
    const auto& c = GetParam();
    const ModelState params = WithoutDeadTime(c.tfinite);
    const ExactPlant p = ExactPlant::ForDegree(params, c.alfa);
    // Off the step grid, unsorted, and one beyond tfinite.
    const std::vector<float> times = {c.tfinite / 3,   0, 0.123f, c.tfinite, c.tfinite * 0.77f,
                                      c.tfinite + 0.7f};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, c.alfa, times);
    ASSERT_EQ(trajectory.samples.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(times[i]);
        ASSERT_TRUE(trajectory.samples[i].reached);
        EXPECT_NEAR(trajectory.samples[i].x, TriplePoleX(c.alfa, times[i]), c.tolerance);
        EXPECT_NEAR(trajectory.samples[i].u, TriplePoleU(p, c.alfa, times[i]),
                    c.tolerance * std::fabs(p.Ke));
    }
}

const TriplePoleCase kTriplePoleCases[] = {
    {"HalfOverOneSecond", 0.5f, 1, 1e-9},
    {"HalfOverThirty", 0.5f, 30, 1e-9},
    {"OneOverFive", 1, 5, 1e-9},
    {"TwoOverOne", 2, 1, 1e-9},
    {"TwoOverThirty", 2, 30, 1e-9},
    {"FourOverFive", 4, 5, 1e-9},
    {"RoundedGainsOneSix", 1.6f, 30, 1e-6},
    {"RoundedGainsPointThree", 0.3f, 30, 1e-6},
};
INSTANTIATE_TEST_SUITE_P(Table, TriplePoleTest, testing::ValuesIn(kTriplePoleCases),
                         [](const auto& info) { return RowName(info.param.name); });

// Plants and degrees that completed runs, with the dead time, the loop's speed and the
// plant's damping varied.
struct PlantCase {
    const char* name;
    float Ku, part, a2, a1;
    float alfa;
};

ModelState PlantOf(const PlantCase& c) {
    ModelState state = Example();
    state.Ku = c.Ku;
    state.part = c.part;
    state.a2 = c.a2;
    state.a1 = c.a1;
    return state;
}

class StepHalvingTest : public testing::TestWithParam<PlantCase> {};

// The planned step is within 1e-6 of the converged values: an eighth of it changes
// neither e nor the peak control level by more.
TEST_P(StepHalvingTest, PlannedStepIsConverged) {
    const auto& c = GetParam();
    const ExactOutcome planned = RunWithStepDivisor(PlantOf(c), c.alfa, 1);
    const ExactOutcome converged = RunWithStepDivisor(PlantOf(c), c.alfa, 8);
    ASSERT_TRUE(planned.completed);
    ASSERT_TRUE(converged.completed);
    EXPECT_NEAR(planned.integral, converged.integral, 1e-6 * converged.integral);
    EXPECT_NEAR(planned.uMax, converged.uMax, 1e-6 * converged.uMax);
}

// Halving a coarse step divides the error by 16: RK4 keeps its fourth order across the
// jump of the delayed control and the interpolated history.
TEST_P(StepHalvingTest, ErrorFallsAsTheFourthPowerOfTheStep) {
    const auto& c = GetParam();
    const double e4h = RunWithStepDivisor(PlantOf(c), c.alfa, 0.25).integral;
    const double e2h = RunWithStepDivisor(PlantOf(c), c.alfa, 0.5).integral;
    const double eh = RunWithStepDivisor(PlantOf(c), c.alfa, 1).integral;
    const double ratio = (e4h - e2h) / (e2h - eh);
    EXPECT_GT(ratio, 12) << e4h << " " << e2h << " " << eh;
    EXPECT_LT(ratio, 20) << e4h << " " << e2h << " " << eh;
}

const PlantCase kPlantCases[] = {
    {"ExampleOneSix", 2, 0.5f, 1, 3, 1.6f},
    {"ExampleOneSeven", 2, 0.5f, 1, 3, 1.7f},
    {"ExampleBeyondU0", 2, 0.5f, 1, 3, 1.8f},
    {"ShortDeadTime", 2, 0.02f, 1, 3, 3},
    {"LongDeadTime", 0.5f, 2, 1, 1, 0.7f},
    {"OscillatoryPlant", 2, 0.5f, 1, 0.2f, 0.9f},
    {"FastLoopNearItsLimit", 10.7548f, 0.141707f, 0.970273f, 0.246725f, 3.02765f},
};
INSTANTIATE_TEST_SUITE_P(Table, StepHalvingTest, testing::ValuesIn(kPlantCases),
                         [](const auto& info) { return RowName(info.param.name); });

// The dense output between steps is of the same order as the steps: halving a coarse
// step divides the largest change of x and of u over 400 times off the grid by about 16.
TEST(ExactDenseOutputTest, SamplesBetweenStepsConvergeAsTheFourthPower) {
    const ExactPlant plant = ExactPlant::ForDegree(Example(), 1.7f);
    std::vector<float> times;
    for (int i = 0; i < 400; ++i) times.push_back(0.5f + 0.0731f * static_cast<float>(i));
    std::vector<std::vector<ExactSample>> samples;
    for (const double divisor : {0.25, 0.5, 1.0}) {
        ExactSampler sampler(times);
        IntegrateExact(plant, PlanExactSteps(plant, plant.tfinite, divisor), &sampler, nullptr);
        samples.push_back(sampler.Take());
    }
    double coarseX = 0, fineX = 0, coarseU = 0, fineU = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        coarseX = std::max(coarseX, std::fabs(samples[0][i].x - samples[1][i].x));
        fineX = std::max(fineX, std::fabs(samples[1][i].x - samples[2][i].x));
        coarseU = std::max(coarseU, std::fabs(samples[0][i].u - samples[1][i].u));
        fineU = std::max(fineU, std::fabs(samples[1][i].u - samples[2][i].u));
    }
    EXPECT_LT(fineX, 1e-8);
    EXPECT_GT(coarseX / fineX, 12);
    EXPECT_LT(coarseX / fineX, 20);
    EXPECT_LT(fineU, 1e-7);
    EXPECT_GT(coarseU / fineU, 12);
    EXPECT_LT(coarseU / fineU, 20);
}

// A fine integration of the true dead time for the example (factor 20, part 0.5).
struct ExampleCase {
    const char* name;
    float alfa;
    double e;
};

class ExampleCriterionTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleCriterionTest, MatchesTheFineIntegration) {
    const auto& c = GetParam();
    const ExactRun run = RunExactDelay(Example(), c.alfa);
    ASSERT_TRUE(run.completed);
    EXPECT_NEAR(run.e, c.e, 0.005);
}

const ExampleCase kExampleCases[] = {
    {"OneSix", 1.6f, 1.968},
    {"OneSeven", 1.7f, 2.090},
    {"OneEight", 1.8f, 3.10},
};
INSTANTIATE_TEST_SUITE_P(Table, ExampleCriterionTest, testing::ValuesIn(kExampleCases),
                         [](const auto& info) { return RowName(info.param.name); });

// Over the example's scan the model's minimum of e is at 1.7; the true plant's is at 1.6,
// and its runs stop one degree earlier (at 1.9, the model's at 2.0).
TEST(ExampleScanTest, TruePlantHasItsMinimumAtOneSix) {
    const ModelState params = Example();
    float bestAlfa = 0, firstAbandoned = 0;
    double bestE = std::numeric_limits<double>::infinity();
    for (float alfa = 0.4f; alfa < 3; alfa = StoreSingle(Extended(alfa) + 0.1f)) {
        const ExactRun run = RunExactDelay(params, alfa);
        if (!run.completed) {
            firstAbandoned = alfa;
            break;
        }
        if (run.e < bestE) {
            bestE = run.e;
            bestAlfa = alfa;
        }
    }
    EXPECT_NEAR(bestAlfa, 1.6f, 1e-5);
    EXPECT_NEAR(firstAbandoned, 1.9f, 1e-5);
}

// The state stays at rest through the dead time: x = 0 and u = Ke up to t = part, no
// control before 0; the criterion holds what the samples show.
TEST(ExactTrajectoryTest, RestsThroughTheDeadTimeAndAgreesWithTheCriterion) {
    const ModelState params = Example();
    const float Ke = 2.048f;  // alfa^3 a2 / Ku at 1.6, as stored
    const std::vector<float> times = {0.25f, -1, 0, 0.5f, std::nanf(""), 31, 0.5001f};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, 1.6f, times);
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
    const ExactRun run = RunExactDelay(params, 1.6f);
    EXPECT_EQ(trajectory.run.e, run.e);
    EXPECT_EQ(trajectory.run.uMax, run.uMax);

    // The trapezoidal rule on 30,001 samples reproduces e (its own error is near 1e-7).
    std::vector<float> grid;
    for (int i = 0; i <= 30000; ++i) grid.push_back(static_cast<float>(i * 1e-3));
    const ExactTrajectory dense = ExactTrajectoryAt(params, 1.6f, grid);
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

class AbandonedRunTest : public testing::TestWithParam<AbandonedCase> {};

TEST_P(AbandonedRunTest, EndsWithoutAResult) {
    const auto& c = GetParam();
    ModelState params = Example();
    params.part = c.part;
    const ExactRun run = RunExactDelay(params, c.alfa);
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.e, 0);
    EXPECT_EQ(run.uMax, 0);

    const std::vector<float> times = {c.lastReached, c.firstMissing};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, c.alfa, times);
    EXPECT_FALSE(trajectory.run.completed);
    EXPECT_TRUE(trajectory.samples[0].reached);
    EXPECT_FALSE(trajectory.samples[1].reached);
}

const AbandonedCase kAbandonedCases[] = {
    {"ExampleOneNine", 0.5f, 1.9f, 20, 25},
    {"WildDegree", 0.5f, 50, 0.5f, 1},
    {"DeadTimeBeyondTheLimit", 12, 1.6f, 10, 10.5f},  // |1 - x| = 1 until part
};
INSTANTIATE_TEST_SUITE_P(Table, AbandonedRunTest, testing::ValuesIn(kAbandonedCases),
                         [](const auto& info) { return RowName(info.param.name); });

// Past tfinite nothing abandons a run, but an overflowing state still ends the trajectory
// (no infinite or NaN sample).
TEST(ExactTrajectoryTest, OverflowPastTfiniteEndsTheTrajectoryOnly) {
    ModelState params = Example();
    params.tfinite = 0.5f;  // the criterion is the rest alone: e = 0.5
    const std::vector<float> times = {0.25f, 0.6f, 100};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, 50, times);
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
    EXPECT_THROW(RunExactDelay(Example(), 1.6f, &interrupt), CommandInterrupted);
    EXPECT_THROW(ExactTrajectoryAt(Example(), 1.6f, times, &interrupt), CommandInterrupted);
    const std::atomic<bool> running{false};
    EXPECT_TRUE(RunExactDelay(Example(), 1.6f, &running).completed);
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

class ExactRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ExactRefusalTest, RefusesWithTheReason) {
    const auto& c = GetParam();
    ModelState params = Example();
    params.part = c.part;
    params.tfinite = c.tfinite;
    const std::vector<float> times = {c.sampleTime};
    try {
        ExactTrajectoryAt(params, 1, times);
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
INSTANTIATE_TEST_SUITE_P(Table, ExactRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return RowName(info.param.name); });

TEST(ExactParamsTest, LeavesTheModelStateAndFaultsLikeTheGains) {
    ModelState params = Example();
    params.Ke = params.b2 = params.b1 = params.alfa = 42;
    RunExactDelay(params, 1.6f);
    EXPECT_EQ(params.Ke, 42);
    EXPECT_EQ(params.b2, 42);
    EXPECT_EQ(params.b1, 42);
    EXPECT_EQ(params.alfa, 42);
    EXPECT_THROW(RunExactDelay(params, 0), FloatingPointFault);
    EXPECT_EQ(params.Ke, 42);
}

// Runs share nothing: degrees run on two threads give the numbers they give alone.
TEST(ExactThreadsTest, ConcurrentRunsMatchSequentialOnes) {
    const ModelState params = Example();
    const ExactRun alone16 = RunExactDelay(params, 1.6f);
    const ExactRun alone17 = RunExactDelay(params, 1.7f);
    ExactRun concurrent16, concurrent17;
    {
        std::jthread first([&] { concurrent16 = RunExactDelay(params, 1.6f); });
        std::jthread second([&] { concurrent17 = RunExactDelay(params, 1.7f); });
    }
    EXPECT_EQ(concurrent16.e, alone16.e);
    EXPECT_EQ(concurrent16.uMax, alone16.uMax);
    EXPECT_EQ(concurrent17.e, alone17.e);
    EXPECT_EQ(concurrent17.uMax, alone17.uMax);
}

}  // namespace
}  // namespace modal
