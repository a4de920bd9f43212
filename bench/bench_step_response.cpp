// Speed of the model: integration steps per second of one run, and a whole scan.
#include <benchmark/benchmark.h>

#include "model/delay_line.h"
#include "model/extended.h"
#include "model/step_response.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// The shipped example's plant, with a long run so that the loop dominates.
ModelState examplePlant(float tfinite) {
    ModelState state;
    state.x1 = 1;
    state.Ku = 2;
    state.part = 0.5f;
    state.u0 = 2;
    state.a2 = 1;
    state.a1 = 3;
    state.factor = 20;
    state.dt = 0.025f;
    state.tfinite = tfinite;
    return state;
}

void BM_StepResponseRun(benchmark::State& benchState) {
    ModelState state = examplePlant(30);
    TQ delayLine(state.factor);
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

class NullHost : public CommandHost {
  public:
    void appendLine(const std::string&) override {}
    void clearSeries() override {}
    void addPoint(SeriesPosition, double, double, Rgb) override {}
    void processEvents() override {}
    void showMessage(const std::string&) override {}
};

// A scan of the shipped example: 16 completed degrees of 1200 steps each, then the
// abandoned run at alfa 2.
void BM_ExampleScan(benchmark::State& benchState) {
    ModelState state;
    NullHost host;
    for (auto _ : benchState) ScanStabilityDegrees(state, {MODAL_EXAMPLE_PARAMS, '.'}, host);
}
BENCHMARK(BM_ExampleScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
