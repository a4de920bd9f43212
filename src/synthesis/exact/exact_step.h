// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "synthesis/exact/exact_plant.h"

namespace modal {

// How the exact check steps through time: RK4 steps of h, a whole number of them per
// dead time, so that the jump of the delayed control at t = part and its echoes at
// 2 part, 3 part... fall on step boundaries.
struct ExactStepPlan {
    double h = 0;                 // the step, seconds
    std::int64_t delaySteps = 0;  // part / h; 0 when there is no dead time
    std::int64_t steps = 0;       // steps from t = part until t reaches the end time
};

// Most steps one run may take (tens of seconds of work) and most control samples the
// dead time may need to keep (64 MB); beyond them the check is refused.
inline constexpr double kMaxExactSteps = 1e8;
inline constexpr double kMaxExactHistory = 4194304;

// A bound on the rates (1/s) of the closed loop's motions: Fujiwara's bound on the roots
// of a2 s^3 + (|a1| + |Ku Ke b2|) s^2 + (1 + |Ku Ke b1|) s + |Ku Ke|, the characteristic
// polynomial with the dead time's factor |e^(-s part)| taken as 1. It bounds the
// undelayed poles (the triple pole at -alfa among them), the plant's own poles, and every
// root of the delayed loop with Re s >= 0: the motions that do not die out at once.
double FastestRate(const ExactPlant& plant);

// The plan for integrating up to `tEnd`: h = part / m with the least m that keeps
// h * FastestRate within 1/20 / stepDivisor (h from the rate alone when part = 0).
// `stepDivisor` (> 0) shortens or lengthens the step, for convergence checks.
// Throws CommandError (Russian text) when part < 0, or when the run would take more than
// kMaxExactSteps steps or keep more than kMaxExactHistory control samples.
ExactStepPlan PlanExactSteps(const ExactPlant& plant, double tEnd, double stepDivisor = 1);

}  // namespace modal
