// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "gui/chart/bode_chart.h"
#include "gui/chart/nyquist_chart.h"
#include "gui/chart/step_figure_marks.h"
#include "model/model_parameters.h"
#include "model/response.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/frequency_response.h"
#include "synthesis/analysis/nyquist_curve.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// What the response window shows of a degree beside its curves: the analysis's lines for
// the panel, the open loop's frequency response for the second tab, and what the first view
// of the response is chosen by.
struct DegreeReport {
    std::vector<std::string> lines;
    FrequencyResponse frequency;
    NyquistCurve nyquist;             // over the frequency response's range
    StepFigures step;                 // the figures the response chart marks
    std::optional<double> settling2;  // the 2% settling time
    double tfinite = 0;               // the run's time span as read
    bool unstable = false;            // the loop with its dead time is unstable (LoopUnstable)
    // With an active Robust section that has a nonzero tolerance: the step response of each
    // of the plant's corners (RobustCorners, in their order) with the degree's nominal gains.
    std::vector<Response> corners;
};

// The report of `alfa` with the plant of `params`, its response and, when run, the exact
// check; with an active Robust section, the worst case's line after the analysis's and the
// corners' responses. Throws what the analysis throws, and CommandInterrupted once `stop` is
// set while the worst case or the corners run.
DegreeReport ReportDegree(const ModelParameters& params, float alfa, const Response& response,
                          const ExactTrajectory* exact, const std::atomic<bool>* stop = nullptr);

// The time the response's first view ends at: when the run is long against its settling (a
// 2% settling time under a tenth of tfinite), three times that settling time; otherwise the
// run's own end (`runEnd`).
double FirstViewEnd(const DegreeReport& report, double runEnd);

// 180° + `phaseDeg`, brought into (−180°, 180°]: the phase margin at a gain crossing.
double PhaseMarginAt(double phaseDeg);

// The frequency charts' curves and the crossings marked with their margins: a gain crossing
// (|L| = 1) as a point on the 0 dB line and, labelled with its phase margin, on the phase
// curve; a phase crossing (−180° − k·360°) as a point on the −180° line and, labelled with its
// gain margin in dB, on the magnitude curve. One label per crossing keeps close crossings
// legible; their frequencies are in the panel's margins line.
BodePlot BodePlotOf(const FrequencyResponse& frequency);

// The response chart's marks of the step figures: the rise's ends (x at 10% and 90%, the
// latter labelled with the rise time), the peak with the overshoot (when x passes the set
// point) and the point where x enters the ±5% band for good, with the settling time.
std::vector<StepFigureMark> StepFigureMarksOf(const Response& response, const StepFigures& step);

// The Nyquist view's curve and marks: the gain crossing labelled with its phase margin, the
// phase crossing with its gain margin in dB, and the sensitivity peak's point with Ms (only
// where the circle of 1/Ms is drawn: an unstable loop's Ms means nothing).
NyquistPlot NyquistPlotOf(const NyquistCurve& curve, const LoopMargins& margins);

}  // namespace modal
