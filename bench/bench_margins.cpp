// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the analysis of one degree with the true dead time: the margins, the dominant
// poles and both together for the example's plant, and a 10,000-degree scan of it with and
// without --margins' columns on one and two threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_fixtures.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/loop_margins.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// The degrees by index: 1.0 (robust), 1.6 (the optimum), 1.9 (unstable), and degrees far
// from them: near 0 the gains reach 1e18 and the loop stays near -1 over decades of w;
// at 10 and 100 the loop is unstable with many phase crossings and closed-loop roots.
constexpr float kDegrees[] = {1.0f, 1.6f, 1.9f, 1e-6f, 1e-3f, 0.1f, 10.0f, 100.0f};

float degreeOf(benchmark::State& state) {
    const float alfa = kDegrees[state.range(0)];
    state.SetLabel("alfa=" + std::to_string(alfa));
    return alfa;
}

void everyDegree(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(kDegrees); ++i) b->Arg(static_cast<std::int64_t>(i));
}

void BM_LoopMargins(benchmark::State& benchState) {
    const OpenLoop loop = OpenLoop::of(bench::ExamplePlant(30),
                                       GainsFor(bench::ExamplePlant(30), degreeOf(benchState)));
    for (auto _ : benchState) benchmark::DoNotOptimize(ComputeLoopMargins(loop));
}
BENCHMARK(BM_LoopMargins)->Apply(everyDegree)->Unit(benchmark::kMicrosecond);

void BM_DominantPoles(benchmark::State& benchState) {
    const OpenLoop loop = OpenLoop::of(bench::ExamplePlant(30),
                                       GainsFor(bench::ExamplePlant(30), degreeOf(benchState)));
    for (auto _ : benchState) benchmark::DoNotOptimize(ComputeDominantPoles(loop));
}
BENCHMARK(BM_DominantPoles)->Apply(everyDegree)->Unit(benchmark::kMicrosecond);

// What a scan computes per degree for --margins (goal: under 5 ms).
void BM_AnalyzeLoop(benchmark::State& benchState) {
    const ModelParameters params = bench::ExamplePlant(30);
    const float alfa = degreeOf(benchState);
    for (auto _ : benchState) benchmark::DoNotOptimize(AnalyzeLoop(params, GainsFor(params, alfa)));
}
BENCHMARK(BM_AnalyzeLoop)->Apply(everyDegree)->Unit(benchmark::kMicrosecond);

// Counts the plotted degrees.
class CountingHost : public bench::NullHost {
  public:
    void addPoint(SeriesPosition series, double, double) override {
        if (series == SeriesPosition::Error) ++degrees;
    }
    std::int64_t degrees = 0;
};

// The example's plant scanned over 10,000 degrees (0.4 to 1.9 in steps of 0.00015, 1200
// model steps each) on range(0) threads, with the margins when range(1) is 1. Wall-clock
// (goal: with the margins within twice the time without them on two threads).
void BM_ScanWithMargins(benchmark::State& benchState) {
    const std::filesystem::path params =
        std::filesystem::temp_directory_path() /
        ("modal-bench-margins-scan-" + std::to_string(getpid()) + ".txt");
    std::ofstream(params) << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
                             "[L1P]\na2=1\na1=3\n"
                             "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.00015\n"
                             "[Model]\nfactor=20\ntfinite=30\n";
    const int jobs = static_cast<int>(benchState.range(0));
    const bool margins = benchState.range(1) != 0;
    ModelState state;
    CountingHost host;
    for (auto _ : benchState) {
        ScanStabilityDegrees(state, {params, '.'}, host, ScanOptions{jobs, false, false, margins});
    }
    std::filesystem::remove(params);
    benchState.counters["jobs"] = jobs;
    benchState.counters["margins"] = margins;
    benchState.counters["degrees_per_scan"] =
        static_cast<double>(host.degrees) / static_cast<double>(benchState.iterations());
    benchState.counters["degrees_per_second"] =
        benchmark::Counter(static_cast<double>(host.degrees), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanWithMargins)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
