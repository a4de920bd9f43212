// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the exact dead-time check: time per degree of the shipped example, over its own
// tfinite and over a long one, the trajectory sampled at the model's step times, and a scan
// with and without the check on one and two threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "synthesis/exact/exact_delay.h"
#include "synthesis/exact/exact_plant.h"
#include "synthesis/exact/exact_step.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// One degree (alfa 1.6, the example's optimum) over tfinite seconds, the argument.
void BM_ExactDegree(benchmark::State& benchState) {
    const ModelParameters params = bench::ExamplePlant(static_cast<float>(benchState.range(0)));
    const float alfa = 1.6f;
    const ExactPlant plant = ExactPlant::of(params, GainsFor(params, alfa));
    const std::int64_t stepsPerRun = PlanExactSteps(plant, plant.tfinite).steps;
    std::int64_t steps = 0;
    for (auto _ : benchState) {
        benchmark::DoNotOptimize(RunExactDelay(params, GainsFor(params, alfa)));
        steps += stepsPerRun;
    }
    benchState.counters["steps_per_run"] = static_cast<double>(stepsPerRun);
    benchState.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExactDegree)->Arg(30)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The trajectory at the model's 1200 step times of the example, as a response export
// asks for it.
void BM_ExactTrajectoryAtModelSteps(benchmark::State& benchState) {
    const ModelParameters params = bench::ExamplePlant(30);
    std::vector<float> times;
    for (float t = 0; t < params.tfinite; t += params.dt) times.push_back(t);
    for (auto _ : benchState)
        benchmark::DoNotOptimize(ExactTrajectoryAt(params, GainsFor(params, 1.6f), times));
}
BENCHMARK(BM_ExactTrajectoryAtModelSteps)->Unit(benchmark::kMicrosecond);

// A scan of the example's plant over 150 degrees (0.4 to 1.9 in steps of 0.01, 1200 model
// steps each), on range(0) threads, with the exact check when range(1) is 1. Wall-clock
// time: the runs are made on the pool's threads.
void BM_ScanWithExactCheck(benchmark::State& benchState) {
    const std::filesystem::path params =
        std::filesystem::temp_directory_path() /
        ("modal-bench-exact-scan-" + std::to_string(getpid()) + ".txt");
    std::ofstream(params) << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
                             "[L1P]\na2=1\na1=3\n"
                             "[alfa]\nalfa1=0.4\nalfa2=1.895\nalfastep=0.01\n"
                             "[Model]\nfactor=20\ntfinite=30\n";
    const int jobs = static_cast<int>(benchState.range(0));
    const bool exact = benchState.range(1) != 0;
    ModelState state;
    bench::NullHost host;
    std::int64_t degrees = 0;
    for (auto _ : benchState) {
        ScanStabilityDegrees(state, {params, '.'}, host, ScanOptions{jobs, exact});
        degrees += 150;
    }
    std::filesystem::remove(params);
    benchState.counters["jobs"] = jobs;
    benchState.counters["exact"] = exact;
    benchState.counters["degrees_per_second"] =
        benchmark::Counter(static_cast<double>(degrees), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanWithExactCheck)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
