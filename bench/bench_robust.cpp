// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the robust choice: the example's scan with all four tolerances at 20% (16 corners,
// so 17 runs and 17 margin computations a plotted degree) against the same scan without the
// Robust section, on one thread and on two. Goals: under 20 times the plain scan's time on
// one thread, and the plain scan's speed-up on two.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_fixtures.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// Counts the plotted degrees.
class CountingHost : public bench::NullHost {
  public:
    void addPoint(SeriesPosition series, double, double) override {
        if (series == SeriesPosition::Error) ++degrees;
    }
    std::int64_t degrees = 0;
};

// range(0): threads; range(1): 1 with the Robust section; range(2): the step, in hundredths
// (10: the example's 0.1, 16 plotted degrees; 1: 0.01, 151 degrees, for steadier numbers).
void BM_RobustScan(benchmark::State& benchState) {
    const int jobs = static_cast<int>(benchState.range(0));
    const bool robust = benchState.range(1) != 0;
    const double step = static_cast<double>(benchState.range(2)) / 100;
    const std::filesystem::path params =
        std::filesystem::temp_directory_path() /
        ("modal-bench-robust-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream file(params);
        file << "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep="
             << step << "\n[Model]\nfactor=20\ntfinite=30\n";
        if (robust) file << "[Robust]\nMsmax=2.5\ndKu=20\nda2=20\nda1=20\ndpart=20\n";
    }
    ModelState state;
    CountingHost host;
    for (auto _ : benchState) {
        ScanStabilityDegrees(state, {params, '.'}, host, ScanOptions{.jobs = jobs});
    }
    std::filesystem::remove(params);
    benchState.counters["jobs"] = jobs;
    benchState.counters["robust"] = robust;
    benchState.counters["degrees_per_scan"] =
        static_cast<double>(host.degrees) / static_cast<double>(benchState.iterations());
}
BENCHMARK(BM_RobustScan)
    ->ArgsProduct({{1, 2}, {0, 1}, {10, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
