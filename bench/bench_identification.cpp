// SPDX-License-Identifier: GPL-3.0-or-later
// The identification of a plant from a recorded step test of 10,000 samples (goal: under a
// second on one core), clean and noisy, and the exact held-input response alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "identification/held_input_response.h"
#include "identification/plant_fit.h"

namespace {

using namespace modal;

constexpr std::size_t kSamples = 10'000;

// The example's plant stepped at t = 5 s, sampled every 10 ms for 100 s, with seeded noise
// of `noise`.
StepRecord stepTest(double noise) {
    const PlantEstimate plant{2, 1, 3, 0.5};
    std::vector<double> times(kSamples);
    for (std::size_t k = 0; k < kSamples; ++k) times[k] = static_cast<double>(k) * 0.01;
    std::vector<double> response(kSamples);
    UnitHeldInputResponse(std::vector<InputChange>{{5, 1}}, times, plant.a2, plant.a1, plant.part,
                          response);
    std::mt19937 generator(7);
    std::normal_distribution<double> gauss(0, 1);
    StepRecord record;
    for (std::size_t k = 0; k < kSamples; ++k) {
        record.samples.push_back({times[k], times[k] >= 5 ? 1.0 : 0.0,
                                  plant.Ku * response[k] + noise * gauss(generator)});
    }
    return record;
}

void BM_IdentifyCleanStepTest(benchmark::State& state) {
    const StepRecord record = stepTest(0);
    for (auto _ : state) benchmark::DoNotOptimize(FitPlant(record));
    state.counters["samples"] = kSamples;
}
BENCHMARK(BM_IdentifyCleanStepTest)->Unit(benchmark::kMillisecond);

void BM_IdentifyNoisyStepTest(benchmark::State& state) {
    const StepRecord record = stepTest(0.05);
    for (auto _ : state) benchmark::DoNotOptimize(FitPlant(record));
    state.counters["samples"] = kSamples;
}
BENCHMARK(BM_IdentifyNoisyStepTest)->Unit(benchmark::kMillisecond);

// One response of the model at every sample: what each step of the fit costs.
void BM_HeldInputResponse(benchmark::State& state) {
    const StepRecord record = stepTest(0);
    std::vector<double> times, response(kSamples);
    for (const StepSample& sample : record.samples) times.push_back(sample.t);
    const std::vector<InputChange> changes{{5, 1}};
    for (auto _ : state) {
        UnitHeldInputResponse(changes, times, 1, 3, 0.5, response);
        benchmark::DoNotOptimize(response.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSamples));
}
BENCHMARK(BM_HeldInputResponse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
