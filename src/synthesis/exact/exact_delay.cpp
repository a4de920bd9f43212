// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_delay.h"

#include "synthesis/exact/exact_integrate.h"
#include "synthesis/exact/exact_plant.h"
#include "synthesis/exact/exact_sampler.h"
#include "synthesis/exact/exact_step.h"

namespace modal {

namespace {

ExactRun scaled(const ExactOutcome& outcome, const ExactPlant& plant) {
    if (!outcome.completed) return {};
    return {true, plant.x1 * outcome.integral, outcome.uMax};
}

}  // namespace

ExactRun RunExactDelay(const ModelState& params, float alfa, const std::atomic<bool>* interrupt) {
    const ExactPlant plant = ExactPlant::forDegree(params, alfa);
    const ExactStepPlan plan = PlanExactSteps(plant, plant.tfinite);
    return scaled(IntegrateExact(plant, plan, nullptr, interrupt), plant);
}

ExactTrajectory ExactTrajectoryAt(const ModelState& params, float alfa,
                                  std::span<const float> times,
                                  const std::atomic<bool>* interrupt) {
    const ExactPlant plant = ExactPlant::forDegree(params, alfa);
    double tEnd = plant.tfinite;
    for (const float t : times)
        if (t > tEnd) tEnd = t;
    const ExactStepPlan plan = PlanExactSteps(plant, tEnd);

    ExactSampler sampler(times);
    const ExactRun run = scaled(IntegrateExact(plant, plan, &sampler, interrupt), plant);
    return {run, sampler.take()};
}

ExactTrajectory ExactTrajectoryAtRows(const ModelState& params, float alfa,
                                      const Response& response,
                                      const std::atomic<bool>* interrupt) {
    std::vector<float> times;
    times.reserve(response.rows.size());
    for (const ResponseRow& row : response.rows) times.push_back(row.t);
    return ExactTrajectoryAt(params, alfa, times, interrupt);
}

}  // namespace modal
