// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_delay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/extended.h"
#include "model/gains.h"
#include "support/exact_example.h"
#include "synthesis/exact/exact_plant.h"

namespace modal {
namespace {

using exact_test::Example;
using exact_test::RowName;

ModelParameters WithoutDeadTime(float tfinite) {
    ModelParameters state = Example();
    state.part = 0;
    state.tfinite = tfinite;
    return state;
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

class TriplePoleTest : public ::testing::TestWithParam<TriplePoleCase> {};

TEST_P(TriplePoleTest, GainsPlaceATriplePoleAtMinusAlfa) {
    const auto& c = GetParam();
    const ExactPlant p =
        ExactPlant::of(WithoutDeadTime(c.tfinite), GainsFor(WithoutDeadTime(c.tfinite), c.alfa));
    // a2 s^3 + (a1 + Ku Ke b2) s^2 + (1 + Ku Ke b1) s + Ku Ke = a2 (s + alfa)^3.
    const double alfa = c.alfa, loopGain = p.Ku * p.Ke;
    EXPECT_NEAR((p.a1 + loopGain * p.b2) / p.a2, 3 * alfa, c.tolerance * 3 * alfa);
    EXPECT_NEAR((1 + loopGain * p.b1) / p.a2, 3 * alfa * alfa, c.tolerance * 3 * alfa * alfa);
    EXPECT_NEAR(loopGain / p.a2, alfa * alfa * alfa, c.tolerance * alfa * alfa * alfa);
}

TEST_P(TriplePoleTest, CriterionMatchesTheClosedForm) {
    const auto& c = GetParam();
    const ExactRun run =
        RunExactDelay(WithoutDeadTime(c.tfinite), GainsFor(WithoutDeadTime(c.tfinite), c.alfa));
    ASSERT_TRUE(run.completed);
    const double expected = TriplePoleCriterion(c.alfa, c.tfinite);
    EXPECT_NEAR(run.e, expected, c.tolerance * expected);
    // The peak of |u| against the closed form's on a grid of 100,000 points.
    const ExactPlant p =
        ExactPlant::of(WithoutDeadTime(c.tfinite), GainsFor(WithoutDeadTime(c.tfinite), c.alfa));
    double peak = 0;
    for (int i = 0; i <= 100000; ++i)
        peak = std::max(peak, std::fabs(TriplePoleU(p, c.alfa, c.tfinite * i / 100000.0)));
    EXPECT_NEAR(run.uMax, peak, 1e-6 * peak);
}

TEST_P(TriplePoleTest, TrajectoryMatchesTheClosedFormBetweenSteps) {
    const auto& c = GetParam();
    const ModelParameters params = WithoutDeadTime(c.tfinite);
    const ExactPlant p = ExactPlant::of(params, GainsFor(params, c.alfa));
    // Off the step grid, unsorted, and one beyond tfinite.
    const std::vector<float> times = {c.tfinite / 3,   0, 0.123f, c.tfinite, c.tfinite * 0.77f,
                                      c.tfinite + 0.7f};
    const ExactTrajectory trajectory = ExactTrajectoryAt(params, GainsFor(params, c.alfa), times);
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
INSTANTIATE_TEST_SUITE_P(Table, TriplePoleTest, ::testing::ValuesIn(kTriplePoleCases),
                         [](const auto& info) { return RowName(info.param.name); });

// e of the shipped example (dead time 0.5 s) with the dead time taken exactly, as an independent
// fine integration gives it to three decimals; the check must agree within 0.005.
struct ExampleCase {
    const char* name;
    float alfa;
    double e;
};

class ExampleCriterionTest : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleCriterionTest, MatchesTheFineIntegration) {
    const auto& c = GetParam();
    const ExactRun run = RunExactDelay(Example(), GainsFor(Example(), c.alfa));
    ASSERT_TRUE(run.completed);
    EXPECT_NEAR(run.e, c.e, 0.005);
}

const ExampleCase kExampleCases[] = {
    {"OneSix", 1.6f, 1.968},
    {"OneSeven", 1.7f, 2.090},
    {"OneEight", 1.8f, 3.10},
};
INSTANTIATE_TEST_SUITE_P(Table, ExampleCriterionTest, ::testing::ValuesIn(kExampleCases),
                         [](const auto& info) { return RowName(info.param.name); });

// Over the example's scan the model's minimum of e is at 1.7; the true plant's is at 1.6,
// and its runs stop one degree earlier (at 1.9, the model's at 2.0).
TEST(ExampleScanTest, TruePlantHasItsMinimumAtOneSix) {
    const ModelParameters params = Example();
    float bestAlfa = 0, firstAbandoned = 0;
    double bestE = std::numeric_limits<double>::infinity();
    for (float alfa = 0.4f; alfa < 3; alfa = StoreSingle(Extended(alfa) + 0.1f)) {
        const ExactRun run = RunExactDelay(params, GainsFor(params, alfa));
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

}  // namespace
}  // namespace modal
