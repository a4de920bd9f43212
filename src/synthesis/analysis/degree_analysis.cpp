// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/degree_analysis.h"

#include <cmath>

#include "log/log_line.h"

namespace modal {
namespace {

// Gathers the figures of one degree into a DegreeAnalysis and words them as Russian text lines.
// AnalyzeDegree takes the step figures from a response computed beforehand and the margins and
// poles from AnalyzeLoop. The line functions compute no figures of the loop: they read the stored
// ones, testing the flags that say whether a number exists before printing it. No state is shared
// between calls, so a stored analysis can be worded again at any time.
constexpr const char* kNotReached = "не достигнуто";

// "%.3f сек", or "не достигнуто" for a figure that does not exist.
std::string secondsOrNotReached(const std::optional<double>& seconds) {
    return seconds ? FormatLogLine("%.3f сек", {*seconds}) : kNotReached;
}

// For a ratio of amplitudes: 2 gives about 6.02 dB, 1 gives 0, and a ratio below 1 comes out
// negative.
double decibels(double ratio) {
    return 20 * std::log10(ratio);
}

}  // namespace

// Both computations take the same OpenLoop, so the margins and the poles describe one and the same
// loop.
MarginsAndPoles AnalyzeLoop(const ModelParameters& params, const Gains& gains) {
    const OpenLoop loop = OpenLoop::of(params, gains);
    return {ComputeLoopMargins(loop), ComputeDominantPoles(loop)};
}

DegreeAnalysis AnalyzeDegree(const ModelParameters& params, float alfa, const Gains& gains,
                             const Response& response, const ExactTrajectory* exact) {
    DegreeAnalysis analysis;
    analysis.alfa = alfa;
    // Kept with the results because MarginsLine prints the dead time, and the model parameters are
    // no longer at hand then.
    analysis.part = params.part;
    analysis.step = ComputeStepFigures(response);
    // Without an exact run hasExact stays false and `exact` holds only defaults, which
    // StepFigureLines then leaves out.
    if (exact) {
        analysis.hasExact = true;
        analysis.exact = ComputeExactStepFigures(response, *exact);
    }
    const MarginsAndPoles loop = AnalyzeLoop(params, gains);
    analysis.margins = loop.margins;
    analysis.poles = loop.poles;
    return analysis;
}

std::vector<std::string> StepFigureLines(const DegreeAnalysis& analysis) {
    std::vector<std::string> lines;
    const StepFigures& step = analysis.step;
    // An abandoned run gets this one line in place of the four below, whose figures describe a
    // finished transient.
    if (!step.completed) {
        lines.push_back(FormatLogLine("При t=%.3f сек интеграл ошибки превысил 10: расчет прерван",
                                      {step.lastT}));
    } else {
        lines.push_back(
            FormatLogLine("Переходный процесс при alfa=%.3f: e=%.3f, max(u)=%.3f при t=%.3f сек",
                          {double(analysis.alfa), step.e, step.uMax, step.uMaxT}));
        lines.push_back(FormatLogLine("Перерегулирование %.2f%%, максимум x=%.4f при t=%.3f сек",
                                      {step.overshootPercent, step.peakX, step.peakT}));
        // Joined from pieces because each time may be missing on its own. These literals are not
        // format strings, so "%" stands single here, unlike the "%%" in the calls around.
        lines.push_back("Время нарастания 10-90%: " + secondsOrNotReached(step.riseTime) +
                        "; время регулирования 5%: " + secondsOrNotReached(step.settling5) +
                        ", 2%: " + secondsOrNotReached(step.settling2));
        lines.push_back(FormatLogLine("Ошибка в конце расчета |1-x|=%.5f при t=%.3f сек",
                                      {step.finalError, step.finalT}));
    }
    if (analysis.hasExact) {
        const ExactStepFigures& exact = analysis.exact;
        // The exact run has its own completed flag: it can be abandoned when the ordinary run was
        // not, and the other way round.
        if (exact.completed) {
            lines.push_back(
                FormatLogLine("С точной задержкой: e=%.3f, max(u)=%.3f, перерегулирование %.2f%%, "
                              "время регулирования 5%%: ",
                              {exact.e, exact.uMax, exact.overshootPercent}) +
                secondsOrNotReached(exact.settling5));
        } else {
            lines.push_back("С точной задержкой интеграл ошибки превысил 10: расчет прерван");
        }
    }
    return lines;
}

std::string MarginsLine(const LoopMargins& margins, double part) {
    if (!margins.defined) return "Запасы устойчивости не определены: Ku·Ke не положительно";
    std::string line =
        FormatLogLine("Запасы устойчивости с запаздыванием part=%.3f сек: по амплитуде ", {part});
    // An infinite margin has no number or frequency to print. A finite one of 2 reads "2.000 (6.02
    // дБ)".
    line += margins.gainMarginInfinite
                ? std::string("бесконечен")
                : FormatLogLine(
                      "%.3f (%.2f дБ) на %.4f рад/с",
                      {margins.gainMargin, decibels(margins.gainMargin), margins.gainFrequency});
    line += ", по фазе ";
    line +=
        margins.phaseMarginDefined
            ? FormatLogLine("%.2f° на %.4f рад/с", {margins.phaseMarginDeg, margins.phaseFrequency})
            : std::string("не определен");
    line += ", по запаздыванию ";
    // There is no default case: a kind added to the enum needs its own text here, or the phrase
    // would end without a value.
    switch (margins.delayKind) {
        case DelayMarginKind::Finite:
            line += FormatLogLine("%.4f сек", {margins.delayMargin});
            break;
        case DelayMarginKind::Unstable:
            line += "нет";
            break;
        case DelayMarginKind::Undefined:
            line += "не определен";
            break;
    }
    // An unstable loop's sensitivity peak would read as a figure of a working loop.
    if (LoopUnstable(margins)) return line + ", " + kUnstableLoopText;
    // A frequency that is not finite means that the peak has no point to name, so the limit is
    // written instead.
    line +=
        std::isfinite(margins.sensitivityFrequency)
            ? FormatLogLine(", пик чувствительности Ms=%.3f на %.4f рад/с",
                            {margins.sensitivityPeak, margins.sensitivityFrequency})
            : FormatLogLine(", пик чувствительности Ms=%.3f при ω → ∞", {margins.sensitivityPeak});
    return line;
}

std::string PolesLine(const DominantPoles& poles) {
    // The order of the tests matters: an uncertain result still carries the numbers of a candidate
    // root, and they must not be printed as the dominant poles.
    if (!poles.found) return "Доминирующие полюса с запаздыванием не найдены";
    if (poles.uncertain) return "Доминирующие полюса не определены: поиск корней не сошелся";
    // Comparing with exactly 0 works because ComputeDominantPoles stores 0 for a root it treats as
    // real, however small the computed imaginary part was.
    if (poles.im == 0) return FormatLogLine("Доминирующий полюс с запаздыванием: %.4f", {poles.re});
    // The damping is -re/|s|: poles at -3 ± 4j have modulus 5 and read 0.600. A negative value
    // means poles in the right half-plane.
    return FormatLogLine("Доминирующие полюса с запаздыванием: %.4f ± %.4fj, затухание %.3f",
                         {poles.re, poles.im, poles.damping});
}

// Gives three to seven lines: one or four for the step, one more if the exact run was made, then
// the margins and the poles.
std::vector<std::string> DegreeAnalysisLines(const DegreeAnalysis& analysis) {
    std::vector<std::string> lines = StepFigureLines(analysis);
    lines.push_back(MarginsLine(analysis.margins, analysis.part));
    lines.push_back(PolesLine(analysis.poles));
    return lines;
}

}  // namespace modal
