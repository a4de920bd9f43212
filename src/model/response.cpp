// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/response.h"

#include "log/log_line.h"
#include "model/command_error.h"
#include "model/step_loop.h"
#include "model/time_grid.h"

namespace modal {
namespace {

// The steps the run takes to bring t to tfinite, found by advancing its clock alone; counting
// stops past `limit`, and at a step that would overflow or not advance t (the run itself
// reports those). An abandoned run takes fewer.
std::int64_t stepsToFinish(const ModelState& state, std::int64_t limit) {
    return detail::AdvanceClock(state.dt, 0.0f, state.tfinite, limit + 1).steps;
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
