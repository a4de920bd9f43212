// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#include "model/command_error.h"
#include "model/delay_line.h"
#include "model/extended.h"
#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/settled_run.h"
#include "model/step_response.h"
#include "model/time_grid.h"

namespace modal::detail {

// Never set: a run that nothing can interrupt still tests a flag, so the loop has one shape.
inline const std::atomic<bool> kNeverInterrupted{false};

// The one Euler loop of a step-response run. SimulateRun and ComputeResponse both
// instantiate it, so that a trajectory is the very run a scan makes, to the bit; SimulateRun
// passes NoStepObserver, which lets a settled run end without stepping its clock.
// `observe(t, x, u)` follows every step that advanced t, with t and x after the step and u,
// the controller output computed in it, before the delay line. `gains` are GainsFor the
// run's degree. Returns and throws as SimulateRun documents. Once a step changes nothing but
// t, the rest of the run is FinishSettledRun's: the same t, rows, refusals and stops without
// the model's arithmetic.
template <typename StepObserver>
inline bool IntegrateStepResponse(const ModelParameters& parameters, const Gains& gains,
                                  DelayLine& delayLine, RunResult& result,
                                  const std::atomic<bool>* interrupt, StepObserver&& observe) {
    const std::atomic<bool>& stop = interrupt != nullptr ? *interrupt : kNeverInterrupted;

    const float Ku = parameters.Ku, a1 = parameters.a1, dt = parameters.dt;
    const float tfinite = parameters.tfinite;
    const float Ke = gains.Ke, b1 = gains.b1, b2 = gains.b2;
    // a2 != 0: the gains needed it.
    const Extended reciprocalA2 = 1.0L / Extended(parameters.a2);

    float x = 0, dx = 0, ddx = 0;  // output and its first two derivatives
    for (std::int32_t i = 0; i < parameters.factor; ++i) delayLine.Push(0.0f);
    float u = 0, E = 0, t = 0;
    float uMax = 0;
    SettlingWatch settling(delayLine.length(), parameters.factor);

    while (t < tfinite) {
        const float xBefore = x, dxBefore = dx, ddxBefore = ddx, uBefore = u, EBefore = E;
        x = StoreSingle(Extended(dx) * dt + x);
        dx = StoreSingle(Extended(ddx) * dt + dx);
        ddx =
            StoreSingle((((Extended(Ku) * u - dx) - Extended(a1) * ddx) * reciprocalA2) * dt + ddx);
        const float control =
            StoreSingle((((1.0L - x) - Extended(b1) * dx) - Extended(b2) * ddx) * Ke);
        uMax = std::fmax(uMax, std::fabs(control));
        delayLine.Push(control);
        settling.pushed(control);
        u = delayLine.Delayed();
        // |1 - x| as the original program takes it, with the C library's fabs(double): the
        // extended difference is rounded to double for the call, and e matches the original's
        // to the bit only with that rounding.
        E = StoreSingle(Extended(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
        if (E > 10) return false;
        t = StepClock(dt, t);
        observe(t, x, control);
        if (stop.load(std::memory_order_relaxed)) throw CommandInterrupted();
        if (settling.lineIsUniform() && SameBits(uBefore, control) && SameBits(xBefore, x) &&
            SameBits(dxBefore, dx) && SameBits(ddxBefore, ddx) && SameBits(EBefore, E)) {
            FinishSettledRun(dt, t, tfinite, x, control, delayLine, stop, observe);
            break;
        }
    }

    result.e = StoreSingle(Extended(E) * parameters.x1);
    result.uMax = uMax;
    return true;
}

}  // namespace modal::detail
