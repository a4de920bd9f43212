#pragma once

#include "model/delay_line.h"
#include "model/model_state.h"

namespace modal {

// Outputs of one completed step-response run.
struct RunResult {
    float e = 0;     // integral of |1 - x| over the run, times x1
    float uMax = 0;  // largest |u| among the computed control values (before the delay)
};

// Simulates the closed loop's unit-step response for `alfa`: computes the gains,
// refills `delayLine` with `factor` zeros and integrates by explicit Euler steps of dt
// from t = 0 while t < tfinite. Returns false, leaving `result` untouched, when the
// error integral passes 10; otherwise fills `result` and returns true.
// Throws FloatingPointFault on an overflow of the state, and a CommandError (Russian
// text naming part, factor and tfinite) when dt would not advance time to tfinite.
bool SimulateRun(ModelState& state, TQ& delayLine, float alfa, RunResult& result);

// Throws the CommandError of SimulateRun when time would not advance: dt <= 0 or
// t + dt rounding back to t for some t below tfinite. Does nothing when tfinite <= 0
// (no step is taken then).
void EnsureTimeAdvances(const ModelState& state);

}  // namespace modal
