#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "model/model_state.h"

namespace modal {

// The exact dead-time check of one stability degree: the plant and controller of the
// model, with the gains the model computes, but with the dead time exactly `part` and
// integrated in double precision by RK4 (see exact_integrate.h).
struct ExactRun {
    bool completed = false;  // false: abandoned (error integral above 10, or overflow)
    double e = 0;            // x1 times the integral of |1 - x| over [0, tfinite]
    double uMax = 0;         // the largest |u(t)| over [0, tfinite]
};

// Runs the check for `alfa` with the plant of `params` (Ku, a1, a2, part, tfinite, x1),
// which it leaves unchanged. Throws FloatingPointFault where ComputeGains does,
// CommandError when the run would be too long (see PlanExactSteps), and
// CommandInterrupted when `interrupt` is found set. Safe to call from several threads.
ExactRun RunExactDelay(const ModelState& params, float alfa,
                       const std::atomic<bool>* interrupt = nullptr);

// The exact trajectory at one requested time.
struct ExactSample {
    bool reached = false;  // false: the run was abandoned before this time
    double x = 0;
    double u = 0;  // the controller output at that time (before the dead time)
};

// The same run as RunExactDelay, continued to the latest of `times` if that is beyond
// tfinite, with x and u at each of `times` (in their order) from the dense output of the
// step that holds it. Before t = 0 the plant rests without control (x = u = 0). A run
// abandoned at an integration step is known up to that step's start; the later times,
// and times that are not numbers, are not reached. Throws what RunExactDelay throws.
struct ExactTrajectory {
    ExactRun run;
    std::vector<ExactSample> samples;
};
ExactTrajectory ExactTrajectoryAt(const ModelState& params, float alfa,
                                  std::span<const float> times,
                                  const std::atomic<bool>* interrupt = nullptr);

}  // namespace modal
