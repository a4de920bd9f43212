// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/step_response.h"

namespace modal {

// One row of a step response: t and x after an integration step that advanced t, and u,
// the controller output computed in that step (before the delay line).
struct ResponseRow {
    float t = 0;
    float x = 0;
    float u = 0;
};

// The trajectory of the very run SimulateRun makes for one stability degree.
struct Response {
    std::vector<ResponseRow> rows;  // the initial row {0, 0, 0}, then one row per step
    bool completed = false;         // false: the error integral passed 10 and the run was
                                    // abandoned; the rows end with the last step that
                                    // advanced t
    RunResult result;               // e and the peak control level, when completed
};

// Most integration steps a response keeps: 120 MB of rows, and a CSV of them of at most
// about 500 MB. Far more steps than a chart or a table can show; a finer dt than that
// is for the scan, which keeps nothing per step.
inline constexpr std::int64_t kMaxResponseSteps = 10'000'000;

// Computes the gains for `alfa` and integrates exactly as SimulateRun does
// (same arithmetic, same bits), keeping every step. Throws what SimulateRun throws; before
// anything else, a CommandError (Russian text naming tfinite and factor) when t would take
// more than kMaxResponseSteps steps of dt to reach tfinite. Needs factor >= 1 (the delay
// line throws std::invalid_argument otherwise).
Response ComputeResponse(const ModelParameters& parameters, float alfa,
                         const std::atomic<bool>* interrupt = nullptr);

// The same with the degree's gains already computed (GainsFor it): they are not computed
// again, and cannot fault.
Response ComputeResponse(const ModelParameters& parameters, const Gains& gains,
                         const std::atomic<bool>* interrupt = nullptr);

}  // namespace modal
