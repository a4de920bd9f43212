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
std::int64_t stepsToFinish(const ModelParameters& parameters, std::int64_t limit) {
    return detail::AdvanceClock(parameters.dt, 0.0f, parameters.tfinite, limit + 1).steps;
}

// The response with the gains that `gainsOf()` gives, asked for after the refusal of a run
// too long and the delay line, as a run computes them after those.
template <typename GainsOf>
Response respond(const ModelParameters& parameters, GainsOf&& gainsOf,
                 const std::atomic<bool>* interrupt) {
    const std::int64_t steps = stepsToFinish(parameters, kMaxResponseSteps);
    if (steps > kMaxResponseSteps) {
        throw CommandError(FormatLogLine(
            "Переходный процесс слишком длинный: больше 10000000 шагов интегрирования до "
            "tfinite=%.2f сек при factor=%i; уменьшите tfinite или factor",
            {double(parameters.tfinite), parameters.factor}));
    }
    Response response;
    // Reserved whole, so that a long run takes its rows' memory once and never twice.
    response.rows.reserve(static_cast<std::size_t>(steps) + 1);
    response.rows.push_back({0, 0, 0});
    DelayLine delayLine(parameters.factor);
    response.completed =
        detail::IntegrateStepResponse(parameters, gainsOf(), delayLine, response.result, interrupt,
                                      [&rows = response.rows](float t, float x, float u) {
                                          rows.push_back({t, x, u});
                                      });
    return response;
}

}  // namespace

Response ComputeResponse(const ModelParameters& parameters, float alfa,
                         const std::atomic<bool>* interrupt) {
    return respond(
        parameters, [&] { return GainsFor(parameters, alfa); }, interrupt);
}

Response ComputeResponse(const ModelParameters& parameters, const Gains& gains,
                         const std::atomic<bool>* interrupt) {
    return respond(
        parameters, [&] { return gains; }, interrupt);
}

}  // namespace modal
