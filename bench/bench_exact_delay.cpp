// Cost of the exact dead-time check: time per degree of the shipped example, over its own
// tfinite and over a long one, and the trajectory sampled at the model's step times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "synthesis/exact_delay.h"
#include "synthesis/exact_plant.h"
#include "synthesis/exact_step.h"

namespace {

using namespace modal;

ModelState ExamplePlant(float tfinite) {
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

// One degree (alfa 1.6, the example's optimum) over tfinite seconds, the argument.
void BM_ExactDegree(benchmark::State& benchState) {
    const ModelState params = ExamplePlant(static_cast<float>(benchState.range(0)));
    const float alfa = 1.6f;
    const ExactPlant plant = ExactPlant::ForDegree(params, alfa);
    const std::int64_t stepsPerRun = PlanExactSteps(plant, plant.tfinite).steps;
    std::int64_t steps = 0;
    for (auto _ : benchState) {
        benchmark::DoNotOptimize(RunExactDelay(params, alfa));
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
    const ModelState params = ExamplePlant(30);
    std::vector<float> times;
    for (float t = 0; t < params.tfinite; t += params.dt) times.push_back(t);
    for (auto _ : benchState) benchmark::DoNotOptimize(ExactTrajectoryAt(params, 1.6f, times));
}
BENCHMARK(BM_ExactTrajectoryAtModelSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
