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
#include "model/step_response.h"

namespace modal::detail {

// Never set: a run that nothing can interrupt still tests a flag, so the loop has one shape.
inline const std::atomic<bool> kNeverInterrupted{false};

// The CommandError of a dt that no longer advances t.
[[noreturn]] void RefuseStalledTime();

// The one Euler loop of a step-response run. SimulateRun and ComputeResponse both
// instantiate it, so that a trajectory is the very run a scan makes, to the bit; SimulateRun
// passes an observer that does nothing, which the compiler removes.
// `observe(t, x, u)` follows every step that advanced t, with t and x after the step and u,
// the controller output computed in it, before the delay line. `gains` are GainsFor the
// run's degree. Returns and throws as SimulateRun documents.
template <typename StepObserver>
inline bool IntegrateStepResponse(const ModelParameters& parameters, const Gains& gains,
                                  TQ& delayLine, RunResult& result,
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

    while (t < tfinite) {
        x = StoreSingle(Extended(dx) * dt + x);
        dx = StoreSingle(Extended(ddx) * dt + dx);
        ddx =
            StoreSingle((((Extended(Ku) * u - dx) - Extended(a1) * ddx) * reciprocalA2) * dt + ddx);
        const float control =
            StoreSingle((((1.0L - x) - Extended(b1) * dx) - Extended(b2) * ddx) * Ke);
        uMax = std::fmax(uMax, std::fabs(control));
        delayLine.Push(control);
        u = delayLine.Delayed();
        E = StoreSingle(Extended(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
        if (E > 10) return false;
        const float next = StoreSingle(Extended(dt) + t);
        if (!(next > t)) RefuseStalledTime();
        t = next;
        observe(t, x, control);
        if (stop.load(std::memory_order_relaxed)) throw CommandInterrupted();
    }

    result.e = StoreSingle(Extended(E) * parameters.x1);
    result.uMax = uMax;
    return true;
}

}  // namespace modal::detail
