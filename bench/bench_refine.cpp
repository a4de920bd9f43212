// SPDX-License-Identifier: GPL-3.0-or-later
// The refinement of the optimum: the shipped example's scan with and without it, and the
// same plant with runs a hundred times longer, where the golden section's pairs on two
// threads pay off.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_fixtures.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// The example's scan (0.4 to 3 in steps of 0.1) over `tfinite` seconds, on range(0)
// threads, refined when range(1) is 1. Wall-clock time.
void ScanExample(benchmark::State& benchState, const char* tfinite) {
    const std::filesystem::path params =
        std::filesystem::temp_directory_path() /
        ("modal-bench-refine-" + std::to_string(getpid()) + ".txt");
    std::ofstream(params) << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
                             "[L1P]\na2=1\na1=3\n"
                             "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n"
                             "[Model]\nfactor=20\ntfinite="
                          << tfinite << "\n";
    const int jobs = static_cast<int>(benchState.range(0));
    const bool refine = benchState.range(1) != 0;
    ModelState state;
    bench::NullHost host;
    for (auto _ : benchState) {
        benchmark::DoNotOptimize(
            ScanStabilityDegrees(state, {params, '.'}, host, ScanOptions{jobs, false, refine}));
    }
    std::filesystem::remove(params);
    benchState.counters["jobs"] = jobs;
    benchState.counters["refine"] = refine;
}

void BM_ExampleScanRefined(benchmark::State& benchState) {
    ScanExample(benchState, "30");
}
BENCHMARK(BM_ExampleScanRefined)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LongRunsScanRefined(benchmark::State& benchState) {
    ScanExample(benchState, "3000");
}
BENCHMARK(BM_LongRunsScanRefined)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
