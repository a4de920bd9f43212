// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/response.h"

#include <cmath>

#include "log/log_line.h"
#include "model/command_error.h"
#include "model/step_loop.h"

namespace modal {
namespace {

// The steps the run takes to bring t to tfinite, found by advancing t alone exactly as the
// run does; counting stops past `limit`, and at a step that would overflow or not advance t
// (the run itself reports those). An abandoned run takes fewer.
std::int64_t stepsToFinish(const ModelState& state, std::int64_t limit) {
    std::int64_t steps = 0;
    float t = 0;
    while (t < state.tfinite && steps <= limit) {
        const Extended next = Extended(state.dt) + t;
        if (!(std::fabs(next) < detail::kSingleOverflow)) break;
        if (!(static_cast<float>(next) > t)) break;
        t = static_cast<float>(next);
        ++steps;
    }
    return steps;
}

}  // namespace

Response ComputeResponse(ModelState& state, float alfa, const std::atomic<bool>* interrupt) {
    const std::int64_t steps = stepsToFinish(state, kMaxResponseSteps);
    if (steps > kMaxResponseSteps) {
        throw CommandError(FormatLogLine(
            "Переходный процесс слишком длинный: больше 10000000 шагов интегрирования до "
            "tfinite=%.2f сек при factor=%i; уменьшите tfinite или factor",
            {double(state.tfinite), state.factor}));
    }
    Response response;
    // Reserved whole, so that a long run takes its rows' memory once and never twice.
    response.rows.reserve(static_cast<std::size_t>(steps) + 1);
    response.rows.push_back({0, 0, 0});
    TQ delayLine(state.factor);
    response.completed =
        detail::IntegrateStepResponse(state, delayLine, alfa, response.result, interrupt,
                                      [&rows = response.rows](float t, float x, float u) {
                                          rows.push_back({t, x, u});
                                      });
    return response;
}

}  // namespace modal
