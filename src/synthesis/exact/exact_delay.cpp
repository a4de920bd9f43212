// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_delay.h"

#include "synthesis/exact/exact_integrate.h"
#include "synthesis/exact/exact_plant.h"
#include "synthesis/exact/exact_sampler.h"
#include "synthesis/exact/exact_step.h"

namespace modal {

namespace {

// Only the integral is scaled: with x1 = 0.5, an integral of 2 gives e = 1, while uMax passes
// through.
ExactRun scaled(const ExactOutcome& outcome, const ExactPlant& plant) {
    // An overflow before tfinite leaves a partial integral and peak in the outcome; they are
    // dropped here so that they cannot pass for results.
    if (!outcome.completed) return {};
    return {true, plant.x1 * outcome.integral, outcome.uMax};
}

}  // namespace

ExactRun RunExactDelay(const ModelParameters& params, const Gains& gains,
                       const std::atomic<bool>* interrupt) {
    const ExactPlant plant = ExactPlant::of(params, gains);
    const ExactStepPlan plan = PlanExactSteps(plant, plant.tfinite);
    return scaled(IntegrateExact(plant, plan, nullptr, interrupt), plant);
}

ExactTrajectory ExactTrajectoryAt(const ModelParameters& params, const Gains& gains,
                                  std::span<const float> times,
                                  const std::atomic<bool>* interrupt) {
    const ExactPlant plant = ExactPlant::of(params, gains);
    double tEnd = plant.tfinite;
    // Starting from tfinite keeps the criterion complete when every time is earlier; a NaN fails
    // the comparison and so never lengthens the run.
    for (const float t : times)
        if (t > tEnd) tEnd = t;
    const ExactStepPlan plan = PlanExactSteps(plant, tEnd);

    ExactSampler sampler(times);
    const ExactRun run = scaled(IntegrateExact(plant, plan, &sampler, interrupt), plant);
    // Taken only after the integration, which feeds the sampler piece by piece as its observer.
    return {run, sampler.take()};
}

ExactTrajectory ExactTrajectoryAtRows(const ModelParameters& params, const Gains& gains,
                                      const Response& response,
                                      const std::atomic<bool>* interrupt) {
    std::vector<float> times;
    times.reserve(response.rows.size());
    // Row order is kept, so sample i belongs to row i.
    for (const ResponseRow& row : response.rows) times.push_back(row.t);
    return ExactTrajectoryAt(params, gains, times, interrupt);
}

}  // namespace modal
