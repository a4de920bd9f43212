// SPDX-License-Identifier: GPL-3.0-or-later
// The exact check's accuracy by step halving: converged at the planned step, and of
// fourth order in its steps and in its dense output.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "model/gains.h"
#include "support/exact_example.h"
#include "synthesis/exact/exact_integrate.h"
#include "synthesis/exact/exact_sampler.h"
#include "synthesis/exact/exact_step.h"

namespace modal {
namespace {

using exact_test::Example;
using exact_test::RowName;

// The criterion at a refined or coarsened step (stepDivisor 2: half the planned step).
ExactOutcome RunWithStepDivisor(const ModelParameters& params, float alfa, double stepDivisor) {
    const ExactPlant plant = ExactPlant::of(params, GainsFor(params, alfa));
    return IntegrateExact(plant, PlanExactSteps(plant, plant.tfinite, stepDivisor), nullptr,
                          nullptr);
}

// Plants and degrees that completed runs, with the dead time, the loop's speed and the
// plant's damping varied.
struct PlantCase {
    const char* name;
    float Ku, part, a2, a1;
    float alfa;
};

ModelParameters PlantOf(const PlantCase& c) {
    ModelParameters state = Example();
    state.Ku = c.Ku;
    state.part = c.part;
    state.a2 = c.a2;
    state.a1 = c.a1;
    return state;
}

class StepHalvingTest : public ::testing::TestWithParam<PlantCase> {};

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
INSTANTIATE_TEST_SUITE_P(Table, StepHalvingTest, ::testing::ValuesIn(kPlantCases),
                         [](const auto& info) { return RowName(info.param.name); });

// The dense output between steps is of the same order as the steps: halving a coarse
// step divides the largest change of x and of u over 400 times off the grid by about 16.
TEST(ExactDenseOutputTest, SamplesBetweenStepsConvergeAsTheFourthPower) {
    const ExactPlant plant = ExactPlant::of(Example(), GainsFor(Example(), 1.7f));
    std::vector<float> times;
    for (int i = 0; i < 400; ++i) times.push_back(0.5f + 0.0731f * static_cast<float>(i));
    std::vector<std::vector<ExactSample>> samples;
    for (const double divisor : {0.25, 0.5, 1.0}) {
        ExactSampler sampler(times);
        IntegrateExact(plant, PlanExactSteps(plant, plant.tfinite, divisor), &sampler, nullptr);
        samples.push_back(sampler.take());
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

}  // namespace
}  // namespace modal
