// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/degree_analysis.h"

namespace modal {

MarginsAndPoles AnalyzeLoop(const ModelState& params, float alfa) {
    const OpenLoop loop = OpenLoop::forDegree(params, alfa);
    return {ComputeLoopMargins(loop), ComputeDominantPoles(loop)};
}

DegreeAnalysis AnalyzeDegree(const ModelState& params, float alfa, const Response& response,
                             const ExactTrajectory* exact) {
    DegreeAnalysis analysis;
    analysis.alfa = alfa;
    analysis.part = params.part;
    analysis.step = ComputeStepFigures(response);
    if (exact) {
        analysis.hasExact = true;
        analysis.exact = ComputeExactStepFigures(response, *exact);
    }
    const MarginsAndPoles loop = AnalyzeLoop(params, alfa);
    analysis.margins = loop.margins;
    analysis.poles = loop.poles;
    return analysis;
}

std::vector<std::string> StepFigureLines(const DegreeAnalysis& analysis) {
    static_cast<void>(analysis);
    return {};
}

std::string MarginsLine(const LoopMargins& margins, double part) {
    static_cast<void>(margins);
    static_cast<void>(part);
    return {};
}

std::string PolesLine(const DominantPoles& poles) {
    static_cast<void>(poles);
    return {};
}

std::vector<std::string> DegreeAnalysisLines(const DegreeAnalysis& analysis) {
    std::vector<std::string> lines = StepFigureLines(analysis);
    lines.push_back(MarginsLine(analysis.margins, analysis.part));
    lines.push_back(PolesLine(analysis.poles));
    return lines;
}

}  // namespace modal
