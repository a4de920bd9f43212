// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/plant_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "identification/held_input_response.h"
#include "model/command_error.h"

namespace modal {
namespace {

// Checks that FitPlant recovers a known plant from a synthetic step record. Table rows describe
// plants and sampling; recordOf turns a row into samples through UnitHeldInputResponse, and the
// fit is compared with the row's own parameters, without noise for closeness and with noise
// against the reported half widths. Further tests cover interval coverage over many seeds, an
// input with several changes, an input that never moves, interruption and the Student quantile.
struct PlantCase {
    std::string name;
    PlantEstimate plant;
    double duration;
    double sampling;
    double stepTime;  // the input moves from 0.5 to 1.5 here
    double noise;     // standard deviation of the noise added to x in the noisy rows
};

// A record of the exact model's response to a step of the input from 0.5 to 1.5 at
// `stepTime`, the output resting at 3, with seeded Gaussian noise of `noise`.
StepRecord recordOf(const PlantCase& row, double noise, unsigned seed) {
    StepRecord record;
    // Rows with stepTime 0 have no sample at 0.5, so this field alone tells the fit where the
    // input started.
    record.inputBase = 0.5;
    std::vector<double> times;
    // Times come from an integer index, so rounding does not build up as it would by adding the
    // sampling step repeatedly.
    for (std::size_t k = 0; k * row.sampling <= row.duration; ++k)
        times.push_back(static_cast<double>(k) * row.sampling);
    // Levels are measured from inputBase: 1.0 here stands for the move from 0.5 to 1.5.
    const std::vector<InputChange> changes{{row.stepTime, 1.0}};
    std::vector<double> response(times.size());
    UnitHeldInputResponse(changes, times, row.plant.a2, row.plant.a1, row.plant.part, response);
    std::mt19937 generator(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double u = times[k] >= row.stepTime ? 1.5 : 0.5;
        // Without noise the generator is never drawn from, so the seed has no effect on the
        // record.
        const double x =
            3 + row.plant.Ku * response[k] + (noise > 0 ? noise * gauss(generator) : 0);
        record.samples.push_back({times[k], u, x});
    }
    return record;
}

// The order Ku, a2, a1, part is shared with the `names` arrays and is the order in which
// halfWidths is read; change them together.
std::array<double, 4> valuesOf(const PlantEstimate& plant) {
    return {plant.Ku, plant.a2, plant.a1, plant.part};
}

// The rows cover different kinds of lags: EqualLags has a1^2 = 9 = 4*a2, OscillatingLags has a1^2
// = 1 below 4*a2 = 16. The first row also serves the coverage and interruption tests, so
// reordering the table changes those too.
const PlantCase kPlants[] = {
    {"Example", {2, 1, 3, 0.5}, 30, 0.05, 0, 0.02},
    {"FastLagsShortDelay", {1.2, 0.01, 0.25, 0.05}, 4, 0.005, 0.5, 0.005},
    {"SlowLagsLongDelay", {0.5, 20, 12, 8}, 200, 0.5, 10, 0.05},
    {"WithoutA2", {1.5, 0, 2, 1}, 25, 0.05, 1, 0.02},
    {"NegativeGain", {-0.8, 0.5, 1.5, 0.3}, 20, 0.02, 2, 0.01},
    {"OscillatingLags", {1, 4, 1, 2}, 60, 0.1, 5, 0.05},
    {"EqualLags", {3, 2.25, 3, 1.5}, 40, 0.1, 0, 0.05},
};

class NoiseFreeFit : public testing::TestWithParam<PlantCase> {};

TEST_P(NoiseFreeFit, GivesBackThePlant) {
    const PlantCase& row = GetParam();
    const PlantFit fit = FitPlant(recordOf(row, 0, 0));
    ASSERT_EQ(fit.failure, FitFailure::None);
    const auto found = valuesOf(fit.plant), expected = valuesOf(row.plant);
    const char* names[] = {"Ku", "a2", "a1", "part"};
    for (std::size_t i = 0; i < 4; ++i) {
        // A parameter that is 0 is compared on the scale of the lags it stands beside.
        const double scale = expected[i] != 0 ? std::abs(expected[i]) : row.plant.a1 * row.plant.a1;
        // The tolerance is relative, so a gain of -0.8 needs its absolute value. For WithoutA2 the
        // expected a2 is 0 and the scale is 2*2 = 4, which allows an error of 4e-6.
        EXPECT_NEAR(found[i], expected[i], 1e-6 * scale) << names[i];
    }
    EXPECT_GT(fit.match, 99.9999);
}

class NoisyFit : public testing::TestWithParam<PlantCase> {};

TEST_P(NoisyFit, HoldsThePlantWithinItsIntervals) {
    const PlantCase& row = GetParam();
    // A fixed seed gives the same noise sequence for a given standard library. Another seed could
    // put a true value outside its 95% interval without the fit being wrong.
    const PlantFit fit = FitPlant(recordOf(row, row.noise, 20261218));
    ASSERT_EQ(fit.failure, FitFailure::None);
    const auto found = valuesOf(fit.plant), expected = valuesOf(row.plant);
    const char* names[] = {"Ku", "a2", "a1", "part"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(found[i] - expected[i]), fit.halfWidths[i])
            << names[i] << "=" << found[i] << " ± " << fit.halfWidths[i];
    }
    // The residual should be about the size of the added noise: for noise 0.02 the rms must lie
    // between 0.017 and 0.023.
    EXPECT_NEAR(fit.rms, row.noise, 0.15 * row.noise);
}

const auto kRowName = [](const testing::TestParamInfo<PlantCase>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Plants, NoiseFreeFit, testing::ValuesIn(kPlants), kRowName);
INSTANTIATE_TEST_SUITE_P(Plants, NoisyFit, testing::ValuesIn(kPlants), kRowName);

// Over many seeds the 95% intervals hold the true values about 95 times in 100.
TEST(PlantFitIntervals, CoverTheTrueValuesAsOftenAsTheySay) {
    const PlantCase& row = kPlants[0];
    int inside = 0, count = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const PlantFit fit = FitPlant(recordOf(row, 0.05, seed));
        const auto found = valuesOf(fit.plant), expected = valuesOf(row.plant);
        // Every parameter of every seed counts once, giving 40*4 = 160 checks in total.
        for (std::size_t i = 0; i < 4; ++i, ++count)
            inside += std::abs(found[i] - expected[i]) <= fit.halfWidths[i];
    }
    // The bound is 160*85/100 = 136 hits, below the nominal 152, because a finite set of seeds
    // scatters around 95%.
    EXPECT_GE(inside, count * 85 / 100);
}

// An input that goes up, further up and back down below its base, sampled unevenly.
TEST(PlantFit, FollowsAnInputThatChangesMoreThanOnce) {
    const PlantEstimate plant{1.7, 0.8, 2.2, 0.9};
    const std::vector<InputChange> changes{{2, 1.0}, {12, 2.0}, {25, -0.5}};
    StepRecord record;
    record.inputBase = 1;
    std::vector<double> times;
    // Steps vary between 0.04 and 0.10, so the loop always advances.
    for (double t = 0; t < 40; t += 0.07 + 0.03 * std::cos(3 * t)) times.push_back(t);
    // The input is held from sample to sample: it changes at the first sample at or after
    // each change.
    for (const double t : times) {
        // The last change already reached wins, so the input takes the values 1, 2, 3 and then
        // 0.5.
        double u = 1;
        for (const InputChange& change : changes)
            if (t >= change.t) u = 1 + change.level;
        // The output is a placeholder until the response is known; the input column has to be
        // complete before PrepareRecord can derive the changes from it.
        record.samples.push_back({t, u, 0});
    }
    std::vector<double> response(times.size());
    // The response is built from the changes as seen in the samples, not from the nominal times 2,
    // 12 and 25, which need not fall on a sample.
    UnitHeldInputResponse(PrepareRecord(record).changes, times, plant.a2, plant.a1, plant.part,
                          response);
    for (std::size_t k = 0; k < times.size(); ++k)
        record.samples[k].x = -2 + plant.Ku * response[k];
    const PlantFit fit = FitPlant(record);
    ASSERT_EQ(fit.failure, FitFailure::None);
    EXPECT_NEAR(fit.plant.Ku, plant.Ku, 1e-6 * plant.Ku);
    EXPECT_NEAR(fit.plant.a2, plant.a2, 1e-6 * plant.a2);
    EXPECT_NEAR(fit.plant.a1, plant.a1, 1e-6 * plant.a1);
    EXPECT_NEAR(fit.plant.part, plant.part, 1e-6 * plant.part);
}

TEST(PlantFit, RefusesAnInputThatNeverMoves) {
    StepRecord record;
    // The output ramps while the input stays at its base, so the refusal has to come from the
    // input and not from a flat output.
    for (int k = 0; k < 20; ++k) record.samples.push_back({double(k), 1.0, double(k)});
    record.inputBase = 1;
    EXPECT_EQ(FitPlant(record).failure, FitFailure::NoStep);
}

TEST(PlantFit, StopsWhenAsked) {
    // The flag is raised before the call, so the test needs no second thread or timing.
    const std::atomic<bool> stop{true};
    EXPECT_THROW(FitPlant(recordOf(kPlants[0], 0, 0), &stop), CommandInterrupted);
}

TEST(StudentQuantile, MatchesTheTables) {
    EXPECT_NEAR(StudentQuantile975(1), 12.706, 1e-3);
    EXPECT_NEAR(StudentQuantile975(6), 2.4469, 1e-3);
    EXPECT_NEAR(StudentQuantile975(10), 2.2281, 1e-4);
    EXPECT_NEAR(StudentQuantile975(30), 2.0423, 1e-4);
    // With this many degrees of freedom the quantile is practically that of the normal
    // distribution, about 1.95996.
    EXPECT_NEAR(StudentQuantile975(1000000), 1.95997, 1e-4);
}

}  // namespace
}  // namespace modal
