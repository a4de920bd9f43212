// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/step_response.h"

#include "model/command_error.h"
#include "model/step_loop.h"

namespace modal {

namespace detail {

// Runs a step response whose steps are not kept. The overload taking a stability degree obtains
// its gains and passes them to the other, which enters the shared Euler loop; the refusal defined
// here ends a run whose clock dt no longer advances.
void RefuseStalledTime() {
    throw CommandError(
        "Шаг интегрирования dt=part/factor не продвигает время до tfinite: "
        "задайте part, factor и tfinite так, чтобы шаг был больше нуля "
        "и не терялся на фоне tfinite");
}

}  // namespace detail

bool SimulateRun(const ModelParameters& parameters, DelayLine& delayLine, float alfa,
                 RunResult& result, const std::atomic<bool>* interrupt) {
    // The gains come first, so a fault in GainsFor leaves delayLine and result as they were.
    return SimulateRun(parameters, GainsFor(parameters, alfa), delayLine, result, interrupt);
}

bool SimulateRun(const ModelParameters& parameters, const Gains& gains, DelayLine& delayLine,
                 RunResult& result, const std::atomic<bool>* interrupt) {
    return detail::IntegrateStepResponse(parameters, gains, delayLine, result, interrupt,
                                         detail::NoStepObserver{});
}

}  // namespace modal
