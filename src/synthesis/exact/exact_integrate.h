// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "synthesis/exact/exact_cubic.h"
#include "synthesis/exact/exact_plant.h"
#include "synthesis/exact/exact_step.h"

namespace modal {

// Receives the exact trajectory piece by piece, in time order, as far as the run went.
class ExactTrajectoryObserver {
  public:
    virtual ~ExactTrajectoryObserver() = default;
    // x(t) = x.at(s) and u(t) = u.at(s) with s = (t - t0) / length, for t0 <= t <= t1.
    virtual void onPiece(double t0, double t1, double length, const StepCubic& x,
                         const StepCubic& u) = 0;
};

// What one exact run found.
struct ExactOutcome {
    bool completed = false;  // false: the error integral passed 10, or the state overflowed
    double integral = 0;     // the integral of |1 - x| over [0, tfinite], unscaled
    double uMax = 0;         // the largest |u(t)| over [0, tfinite]
};

// Integrates the plant from rest at t = 0 along `plan` (planned for an end time not
// before tfinite, for the criterion to be complete), stopping early when the error
// integral passes 10 by tfinite or a value stops being finite. Hands each piece of the
// trajectory the run completed to `observer` when there is one: the rest up to t = part
// (x = 0, u = Ke), then one piece per step. Throws CommandInterrupted when `interrupt`
// is found set (at every 256th step).
ExactOutcome IntegrateExact(const ExactPlant& plant, const ExactStepPlan& plan,
                            ExactTrajectoryObserver* observer, const std::atomic<bool>* interrupt);

}  // namespace modal
