// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_degree.h"

#include "synthesis/robust/robust_report.h"
#include "synthesis/robust/worst_case.h"

namespace modal {

// Gathers what a report tells of one degree, in two stages. ComputeReportedDegree finds the gains,
// runs the simulation and, if asked, the exact check, and analyzes them; ReportedDegreeOf then
// makes the text lines and curves from those results. A caller that already holds the results can
// start at the second stage.
ReportedDegree ReportedDegreeOf(const ModelParameters& params, const Gains& gains,
                                Response response, std::optional<ExactTrajectory> exact,
                                const DegreeAnalysis& analysis,
                                std::optional<std::string> worstCaseLine) {
    ReportedDegree degree;
    degree.alfa = analysis.alfa;
    degree.gains = gains;
    degree.response = std::move(response);
    degree.exact = std::move(exact);
    degree.stepLines = StepFigureLines(analysis);
    degree.loopLines = {MarginsLine(analysis.margins, analysis.part), PolesLine(analysis.poles)};
    if (worstCaseLine) degree.loopLines.push_back(std::move(*worstCaseLine));
    // Without defined margins both curves stay empty. The Nyquist curve is sampled from
    // degree.frequency, so that has to be filled first.
    if (analysis.margins.defined) {
        const OpenLoop loop = OpenLoop::of(params, gains);
        degree.frequency = SampleFrequencyResponse(loop);
        degree.nyquist = SampleNyquist(loop, degree.frequency);
    }
    return degree;
}

ReportedDegree ComputeReportedDegree(const ModelParameters& params, float alfa, bool exactDelay,
                                     const std::atomic<bool>* stop) {
    const Gains gains = GainsFor(params, alfa);
    Response response = ComputeResponse(params, gains, stop);
    std::optional<ExactTrajectory> exact;
    if (exactDelay) exact = ExactTrajectoryAtRows(params, gains, response, stop);
    // The analysis reads the response and the exact trajectory, so it must run before both are
    // moved into the result below.
    const DegreeAnalysis analysis =
        AnalyzeDegree(params, alfa, gains, response, exact ? &*exact : nullptr);
    std::optional<std::string> worst;
    if (RobustActive(params.robust)) {
        // The nominal loop's margins and poles are passed on so that the worst case does not
        // analyze that loop again.
        const MarginsAndPoles loop{analysis.margins, analysis.poles};
        worst = WorstCaseLine(ComputeWorstCase(params, gains, &loop, stop));
    }
    return ReportedDegreeOf(params, gains, std::move(response), std::move(exact), analysis,
                            std::move(worst));
}

}  // namespace modal
