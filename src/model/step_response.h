// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "model/delay_line.h"
#include "model/gains.h"
#include "model/model_parameters.h"

namespace modal {

// Outputs of one completed step-response run.
struct RunResult {
    float e = 0;     // integral of |1 - x| over the run, times x1
    float uMax = 0;  // largest |u| among the computed control values (before the delay)
};

// Simulates the closed loop's unit-step response for `alfa`: computes its gains (GainsFor,
// whose faults it throws), refills `delayLine` with `factor` zeros and integrates by explicit Euler
// steps of dt from t = 0 while t < tfinite. Returns false, leaving `result` untouched, when the
// error integral passes 10; otherwise fills `result` and returns true.
// Throws FloatingPointFault on an overflow of the state, and a CommandError (Russian
// text naming part, factor and tfinite) at the first step whose t + dt, stored, does not
// exceed t (after that step's abandonment test). Throws CommandInterrupted after a step
// when `interrupt` is set.
bool SimulateRun(const ModelParameters& parameters, DelayLine& delayLine, float alfa,
                 RunResult& result, const std::atomic<bool>* interrupt = nullptr);

// The same run with `gains` already computed (GainsFor of the run's degree).
bool SimulateRun(const ModelParameters& parameters, const Gains& gains, DelayLine& delayLine,
                 RunResult& result, const std::atomic<bool>* interrupt = nullptr);

}  // namespace modal
