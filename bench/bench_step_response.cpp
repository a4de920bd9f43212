// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the model: integration steps per second of one run, a whole scan, and a long
// scan on one and on several threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench_fixtures.h"
#include "model/delay_line.h"
#include "model/extended.h"
#include "model/response.h"
#include "model/step_response.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

void BM_StepResponseRun(benchmark::State& benchState) {
    ModelParameters state = bench::ExamplePlant(30);
    DelayLine delayLine(state.factor);
    RunResult result;
    std::int64_t stepsPerRun = 0;
    for (float t = 0; t < state.tfinite; t = static_cast<float>(Extended(state.dt) + t))
        ++stepsPerRun;
    std::int64_t steps = 0;
    for (auto _ : benchState) {
        benchmark::DoNotOptimize(SimulateRun(state, delayLine, 1.0f, result));
        benchmark::DoNotOptimize(result);
        steps += stepsPerRun;
    }
    benchState.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepResponseRun);

// The same run keeping its trajectory, as --response and the response view compute it: the
// price of the rows over the bare run above.
void BM_StepResponseTrajectory(benchmark::State& benchState) {
    ModelParameters state = bench::ExamplePlant(30);
    std::int64_t steps = 0;
    for (auto _ : benchState) {
        const Response response = ComputeResponse(state, 1.0f);
        steps += static_cast<std::int64_t>(response.rows.size()) - 1;
        benchmark::DoNotOptimize(response.rows.data());
    }
    benchState.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepResponseTrajectory);

// A scan of the shipped example: 16 completed degrees of 1200 steps each, then the
// abandoned run at alfa 2.
void BM_ExampleScan(benchmark::State& benchState) {
    ModelState state;
    bench::NullHost host;
    for (auto _ : benchState) ScanStabilityDegrees(state, {MODAL_EXAMPLE_PARAMS, '.'}, host);
}
BENCHMARK(BM_ExampleScan)->Unit(benchmark::kMillisecond);

// The shipped example with one key of [Model] replaced, in a file of its own for one
// benchmark.
class ExampleWithModel {
  public:
    ExampleWithModel(const char* name, int factor, int tfinite)
        : path_(std::filesystem::temp_directory_path() / name) {
        std::ofstream(path_) << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
                                "[L1P]\na2=1\na1=3\n[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n"
                                "[Model]\nfactor="
                             << factor << "\ntfinite=" << tfinite << "\n";
    }
    ~ExampleWithModel() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The example's degrees over tfinite 20000 s: 800,000 steps a degree, nearly all of them after
// the run has settled, which end in closed form. One thread.
void BM_SettledScan(benchmark::State& benchState) {
    const ExampleWithModel params("modal-bench-settled-scan.txt", 20, 20000);
    ModelState state;
    bench::NullHost host;
    for (auto _ : benchState) ScanStabilityDegrees(state, {params.path(), '.'}, host, {1});
}
BENCHMARK(BM_SettledScan)->Unit(benchmark::kMillisecond);

// The example with factor 20000 (dt 25 us): 1.2 million steps a degree, none settled, about
// 20 million in all. One thread.
void BM_MovingScan(benchmark::State& benchState) {
    const ExampleWithModel params("modal-bench-moving-scan.txt", 20000, 30);
    ModelState state;
    bench::NullHost host;
    for (auto _ : benchState) ScanStabilityDegrees(state, {params.path(), '.'}, host, {1});
}
BENCHMARK(BM_MovingScan)->Unit(benchmark::kMillisecond);

// A long scan: the shipped example's plant over 200 stable degrees (0.4 to 1.9) of 100 000
// steps each, on 1, 2 and every core's threads. Wall-clock time, since the runs are made on
// the pool's threads; compare the rows for the speed-up.
void BM_LongScan(benchmark::State& benchState) {
    const std::filesystem::path params =
        std::filesystem::temp_directory_path() / "modal-bench-long-scan.txt";
    std::ofstream(params) << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
                             "[L1P]\na2=1\na1=3\n"
                             "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.0075\n"
                             "[Model]\nfactor=20\ntfinite=2500\n";
    const int jobs = static_cast<int>(benchState.range(0));
    ModelState state;
    bench::NullHost host;
    std::int64_t degrees = 0;
    for (auto _ : benchState) {
        ScanStabilityDegrees(state, {params, '.'}, host, {jobs});
        degrees += 200;
    }
    std::filesystem::remove(params);
    benchState.counters["jobs"] = jobs;
    benchState.counters["degrees_per_second"] =
        benchmark::Counter(static_cast<double>(degrees), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LongScan)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
