// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/response.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/frequency_response.h"
#include "synthesis/analysis/nyquist_curve.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// What the report tells of one degree: its gains, its step response (with the exact
// check's trajectory when it was asked for), the analysis's lines and the open loop's
// frequency response and Nyquist curve. The step lines followed by the loop lines are the lines
// --response logs after the degree's gains.
struct ReportedDegree {
    float alfa = 0;
    Gains gains;
    Response response;
    std::optional<ExactTrajectory> exact;
    std::vector<std::string> stepLines;  // the step figures (and the exact run's)
    std::vector<std::string> loopLines;  // the margins, the poles and, when active, the worst case
    FrequencyResponse frequency;         // no points when the margins are not defined
    NyquistCurve nyquist;                // over the frequency response's range
};

// The same of a degree whose response (and exact check) and analysis are computed already;
// `worstCaseLine` is the worst case's line when the Robust section is active.
ReportedDegree ReportedDegreeOf(const ModelParameters& params, const Gains& gains,
                                Response response, std::optional<ExactTrajectory> exact,
                                const DegreeAnalysis& analysis,
                                std::optional<std::string> worstCaseLine);

// Computes all of it for `alfa` with the plant of `params`, as --response and the response
// window compute it. Throws what they throw (CommandInterrupted once `stop` is set).
ReportedDegree ComputeReportedDegree(const ModelParameters& params, float alfa, bool exactDelay,
                                     const std::atomic<bool>* stop = nullptr);

}  // namespace modal
