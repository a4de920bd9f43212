// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/response.h"

namespace modal {

// The exact dead-time check of one stability degree: the plant and controller of the
// model, with the gains the model computes, but delayed by exactly `part` (the model's
// delay line gives (factor - 2) dt) and integrated in double precision by RK4, within
// about 1e-7 of the converged values (see exact_step.h).
struct ExactRun {
    // false: abandoned, as the model abandons a run, when the integral of |1 - x| passes
    // 10 before tfinite; also when the state overflows (never an infinite or NaN result).
    bool completed = false;
    double e = 0;     // x1 times the integral of |1 - x| over [0, tfinite]
    double uMax = 0;  // the largest |u(t)| over [0, tfinite], between steps included: Ke
                      // at t = 0, then the ends and turning points of each step's cubic
};

// Runs the check for the degree of `gains` (GainsFor it) with the plant of `params` (Ku,
// a1, a2, part, tfinite, x1). Throws CommandError when the run would be too long (see
// PlanExactSteps), and CommandInterrupted when `interrupt` is found set. Safe to call from several
// threads.
ExactRun RunExactDelay(const ModelParameters& params, const Gains& gains,
                       const std::atomic<bool>* interrupt = nullptr);

// The exact trajectory at one requested time.
struct ExactSample {
    bool reached = false;  // false: the run was abandoned before this time
    double x = 0;
    double u = 0;  // the controller output at that time (before the dead time)
};

// The run and one sample per requested time, in the order of the times.
struct ExactTrajectory {
    ExactRun run;
    std::vector<ExactSample> samples;
};

// The same run as RunExactDelay (the same e and uMax, to the bit), continued to the
// latest of `times` if that is beyond tfinite, with x and u at each of `times` from the
// cubic dense output of the step that holds it (as accurate as the steps). Before t = 0
// the plant rests without control (x = u = 0); up to part it rests with u = Ke. A run
// abandoned in a step is known up to that step's start, one that overflows past
// tfinite up to the step before; later times, and times that are not numbers, are not
// reached. Throws what RunExactDelay throws.
ExactTrajectory ExactTrajectoryAt(const ModelParameters& params, const Gains& gains,
                                  std::span<const float> times,
                                  const std::atomic<bool>* interrupt = nullptr);

// ExactTrajectoryAt the times of the model response's rows, one sample per row.
ExactTrajectory ExactTrajectoryAtRows(const ModelParameters& params, const Gains& gains,
                                      const Response& response,
                                      const std::atomic<bool>* interrupt = nullptr);

}  // namespace modal
