// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/degree_report.h"

#include "gui/texts/window_texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "log/log_line.h"
#include "synthesis/robust/corners.h"
#include "synthesis/robust/robust_report.h"
#include "synthesis/robust/worst_case.h"

namespace modal {

// Turns one degree's analysis into what the response window prints and draws. ReportDegree runs
// the analysis, adds the worst case and the corner responses for an active Robust section, and
// gathers everything in a DegreeReport. The plot functions then work from its parts: BodePlotOf
// from the frequency response, StepFigureMarksOf from the step figures together with the response,
// NyquistPlotOf from the curve and the margins. Both frequency views get their phase margin from
// PhaseMarginAt, so the two labels follow one rule. Nothing is kept between calls.
DegreeReport ReportDegree(const ModelParameters& params, float alfa, const Response& response,
                          const ExactTrajectory* exact, const std::atomic<bool>* stop) {
    const Gains gains = GainsFor(params, alfa);
    const DegreeAnalysis analysis = AnalyzeDegree(params, alfa, gains, response, exact);
    DegreeReport report;
    report.lines = DegreeAnalysisLines(analysis);
    // The batch's --response gives the same line after the poles line.
    if (RobustActive(params.robust)) {
        // The nominal loop's margins and poles come from the analysis above and are lent to the
        // worst case by address for the length of the call.
        const MarginsAndPoles loop{analysis.margins, analysis.poles};
        report.lines.push_back(WorstCaseLine(ComputeWorstCase(params, gains, &loop, stop)));
        // The corners' responses show how far the tolerances move x(t) about the nominal one.
        for (const ModelParameters& corner : RobustCorners(params)) {
            // The gains are not worked out again for the corner: the plant moves while the gains
            // stay the nominal ones.
            report.corners.push_back(ComputeResponse(corner, gains, stop));
        }
    }
    report.settling2 = analysis.step.settling2;
    report.step = analysis.step;
    report.tfinite = params.tfinite;
    report.unstable = LoopUnstable(analysis.margins);
    // Without defined margins the frequency response and the Nyquist curve stay empty, as the
    // report was created.
    if (analysis.margins.defined) {
        const OpenLoop loop = OpenLoop::of(params, gains);
        report.frequency = SampleFrequencyResponse(loop);
        // Needs report.frequency filled by the line before, as the curve is sampled from it.
        report.nyquist = SampleNyquist(loop, report.frequency);
    }
    return report;
}

double PhaseMarginAt(double phaseDeg) {
    double margin = 180 + phaseDeg;
    // Takes off whole turns: a phase of -400° gives -220, the floor of -40/360 is -1, and the
    // margin becomes 140. A phase of 30° gives 210, the floor is 1, and the margin becomes -150.
    margin -= 360 * std::floor((margin + 180) / 360);
    // The floor leaves the range closed at -180, so that end is moved to 180: a phase of 0° or of
    // -360° both give 180.
    return margin == -180 ? 180 : margin;
}

double FirstViewEnd(const DegreeReport& report, double runEnd) {
    // With tfinite = 10, a settling time of 0.5 is under 1 and the view ends at 1.5; a settling
    // time of 2 keeps the whole run. The minimum matters for a run that ended before three
    // settling times.
    if (report.settling2 && *report.settling2 > 0 && *report.settling2 < report.tfinite / 10) {
        return std::min(runEnd, 3 * *report.settling2);
    }
    return runEnd;
}

BodePlot BodePlotOf(const FrequencyResponse& frequency) {
    BodePlot plot;
    plot.points.reserve(frequency.points.size());
    for (const FrequencyPoint& point : frequency.points) {
        plot.points.push_back({point.omega, point.magnitudeDb, point.phaseDeg});
    }
    const auto text = [](const char* format, double value) {
        return QString::fromStdString(FormatLogLine(format, {value}));
    };
    // Three times the highest crossing: the margins and the turn beyond them in sight.
    constexpr double kFirstViewBeyondCrossings = 3;
    for (const MarkedCrossing& crossing : frequency.crossings) {
        const double end = kFirstViewBeyondCrossings * crossing.omega;
        // Keeps the largest end, whatever the order of the crossings: at 2 and 5 rad/s it goes
        // from 6 to 15. With no crossing it stays unset.
        if (!plot.firstViewEnd || end > *plot.firstViewEnd) plot.firstViewEnd = end;
        switch (crossing.kind) {
            case CrossingKind::Gain:
                plot.magnitudeMarks.push_back({crossing.omega, crossing.magnitudeDb, QString()});
                plot.phaseMarks.push_back(
                    {crossing.omega, crossing.phaseDeg,
                     text(kPhaseMarginMark, PhaseMarginAt(crossing.phaseDeg))});
                break;
            case CrossingKind::Phase:
                plot.phaseMarks.push_back({crossing.omega, crossing.phaseDeg, QString()});
                // The gain margin is the magnitude with its sign turned: -6 dB at the phase
                // crossing is labelled as a margin of 6 dB.
                plot.magnitudeMarks.push_back({crossing.omega, crossing.magnitudeDb,
                                               text(kGainMarginMark, -crossing.magnitudeDb)});
                break;
            case CrossingKind::Sensitivity:
                // Gets no mark, though its frequency has already counted towards the first view's
                // end.
                break;
        }
    }
    return plot;
}

std::vector<StepFigureMark> StepFigureMarksOf(const Response& response, const StepFigures& step) {
    std::vector<StepFigureMark> marks;
    const auto xAt = [&response](double t) -> std::optional<double> {
        // The match is exact, without interpolation: a time that is no row's own gives no value,
        // and mark() then leaves that mark out.
        const auto row = std::find_if(response.rows.begin(), response.rows.end(),
                                      [t](const ResponseRow& r) { return double(r.t) == t; });
        if (row == response.rows.end()) return std::nullopt;
        return double(row->x);
    };
    const auto mark = [&](std::optional<double> t, QString label, StepFigureSide side) {
        if (!t) return;
        if (const std::optional<double> x = xAt(*t)) marks.push_back({*t, *x, label, side});
    };
    const auto text = [](const char* format, double value) {
        return QString::fromStdString(FormatLogLine(format, {value}));
    };
    if (step.riseTime) {
        mark(step.riseStartT, QString(), StepFigureSide::BelowRight);
        mark(step.riseEndT, text(kRiseMark, *step.riseTime), StepFigureSide::BelowRight);
    }
    // An overshoot the panel prints as 0.00% is the settling's rounding, not a peak to show.
    constexpr double kLeastOvershootShown = 0.005;
    if (step.overshootPercent >= kLeastOvershootShown) {
        mark(step.peakT, text(kOvershootMark, step.overshootPercent), StepFigureSide::Above);
    }
    if (step.settling5) {
        mark(step.settling5, text(kSettlingMark, *step.settling5), StepFigureSide::BelowRight);
    }
    return marks;
}

NyquistPlot NyquistPlotOf(const NyquistCurve& curve, const LoopMargins& margins) {
    NyquistPlot plot{curve.points, {}, curve.sensitivityRadius, curve.firstView, curve.whole};
    const auto text = [](const char* format, double value) {
        return QString::fromStdString(FormatLogLine(format, {value}));
    };
    const auto at = [](const NyquistPoint& point) { return QPointF(point.re, point.im); };
    if (curve.gainCrossing) {
        // The angle comes back within one turn: the point (-0.6, -0.8) gives about -126.9°, hence
        // a margin of about 53.1°.
        const double phaseDeg =
            std::atan2(curve.gainCrossing->im, curve.gainCrossing->re) * 180 / std::numbers::pi;
        plot.marks.push_back(
            {at(*curve.gainCrossing), text(kPhaseMarginMark, PhaseMarginAt(phaseDeg))});
    }
    if (curve.phaseCrossing) {
        const double magnitude = std::hypot(curve.phaseCrossing->re, curve.phaseCrossing->im);
        // The distance from the origin is |L|: a crossing at (-0.5, 0) gives a margin of about
        // 6.02 dB.
        plot.marks.push_back(
            {at(*curve.phaseCrossing), text(kGainMarginMark, -20 * std::log10(magnitude))});
    }
    if (curve.sensitivityPoint && curve.sensitivityRadius) {
        plot.marks.push_back(
            {at(*curve.sensitivityPoint), text(kSensitivityMark, margins.sensitivityPeak)});
    }
    return plot;
}

}  // namespace modal
