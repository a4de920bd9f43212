// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/response.h"
#include "synthesis/analysis/loop_margins.h"
#include "synthesis/analysis/step_figures.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// Everything known of one degree: the step figures, those of the exact run, the margins
// and the dominant poles.
struct DegreeAnalysis {
    float alfa = 0;
    double part = 0;
    StepFigures step;
    bool hasExact = false;  // the exact dead-time check was run
    ExactStepFigures exact;
    LoopMargins margins;
    DominantPoles poles;
};

// How the margins line ends for a loop that is unstable with its dead time, in place of its
// sensitivity peak.
inline constexpr const char* kUnstableLoopText = "система с запаздыванием неустойчива";

// The margins and poles of one degree, as a scan computes them for its CSV.
struct MarginsAndPoles {
    LoopMargins margins;
    DominantPoles poles;
};

// The margins and the dominant poles of the plant of `params` with the controller of
// `gains` (GainsFor a degree). Safe to call from several threads.
MarginsAndPoles AnalyzeLoop(const ModelParameters& params, const Gains& gains);

// Analyses `alfa`, whose gains are `gains`, with the plant of `params` and its step
// response (ComputeResponse), plus the exact run at the response's rows when `exact` is
// not null.
DegreeAnalysis AnalyzeDegree(const ModelParameters& params, float alfa, const Gains& gains,
                             const Response& response, const ExactTrajectory* exact = nullptr);

// The lines that tell the analysis, verbatim, in order: the step lines (one line for an
// abandoned run), the exact run's line when there is one, the margins line, the poles
// line. The batch writes them after the typed degree's lines; the response window shows
// them in its panel.
std::vector<std::string> DegreeAnalysisLines(const DegreeAnalysis& analysis);

// The step lines alone, the margins line alone and the poles line alone.
std::vector<std::string> StepFigureLines(const DegreeAnalysis& analysis);
std::string MarginsLine(const LoopMargins& margins, double part);
std::string PolesLine(const DominantPoles& poles);

}  // namespace modal
