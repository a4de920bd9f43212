// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "model/response.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// The figures of one step response (set point 1), computed in double from the stored
// values of its rows (row 0 is t = x = u = 0). A figure that does not exist is absent.
struct StepFigures {
    bool completed = false;           // false: the run was abandoned (its error integral passed 10)
    double lastT = 0;                 // t of the last row (where an abandoned run stopped)
    double e = 0;                     // the run's criterion e (completed runs)
    double uMax = 0;                  // the peak control level: the largest |u| of the rows
    double uMaxT = 0;                 // t of the first row whose |u| equals it
    double peakX = 0;                 // the largest x of the rows
    double peakT = 0;                 // t of the first row holding it
    double overshootPercent = 0;      // (peakX - 1) * 100 when peakX > 1, else 0
    std::optional<double> riseTime;   // first t with x >= 0.9 minus first t with x >= 0.1
    std::optional<double> riseStartT;  // first t with x >= 0.1
    std::optional<double> riseEndT;    // first t with x >= 0.9
    std::optional<double> settling5;  // settling time into |1 - x| <= 0.05, see below
    std::optional<double> settling2;  // the same for 0.02
    double finalError = 0;            // |1 - x| at the last row
    double finalT = 0;                // t of the last row
};

// The figures of `response`. Settling into a band d: absent when |1 - x| at the last row
// exceeds d, else t of the row right after the last row with |1 - x| > d.
StepFigures ComputeStepFigures(const Response& response);

// The figures of the exact dead-time check of the same degree: its e and uMax, and the
// overshoot and 5 % settling time of its trajectory sampled at the model's row times.
struct ExactStepFigures {
    bool completed = false;  // false: the exact run was abandoned (only this is meaningful)
    double e = 0;
    double uMax = 0;
    double overshootPercent = 0;
    std::optional<double> settling5;
};

// The exact run's figures; `exact` holds one sample per row of `response`
// (ExactTrajectoryAtRows).
ExactStepFigures ComputeExactStepFigures(const Response& response, const ExactTrajectory& exact);

}  // namespace modal
