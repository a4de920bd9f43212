// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/robust_report.h"

#include <charconv>
#include <cmath>

#include "log/log_line.h"
#include "model/gains.h"

namespace modal {
namespace {

// "%.3f", or "бесконечен" for a worst case that has no finite value.
std::string worstValue(double value) {
    return std::isinf(value) ? std::string("бесконечен") : FormatLogLine("%.3f", {value});
}

// "%.4g" with a point whatever the locale.
std::string fourDigits(float value) {
    // Four significant digits, a sign and an exponent fit easily in 32 characters. to_chars writes
    // no terminating zero, so the string is built from the end it returns.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 4);
    return std::string(buffer, result.ptr);
}

std::string plantName(const PlantAt& at) {
    // The word is inflected to follow "при" in kWorstCaseLine.
    if (at.nominal) return "номинале";
    return "Ku=" + fourDigits(at.Ku) + " a2=" + fourDigits(at.a2) + " a1=" + fourDigits(at.a1) +
           " part=" + fourDigits(at.part);
}

void reportBroken(const ModelParameters& parameters, const RobustChoice& choice, LogSink& log) {
    const std::optional<BrokenLimit>& control = choice.firstAboveU0();
    const std::optional<BrokenLimit>& ms = choice.firstAboveMsmax();
    // Both lambdas dereference their optional, so each may be called only once that limit is known
    // to be broken.
    const auto controlLine = [&] {
        LogLine(log, kRobustControlBrokenLine,
                {double(control->alfa), worstValue(control->value), double(parameters.u0)});
    };
    const auto msLine = [&] {
        LogLine(log, kRobustMsBrokenLine,
                {double(ms->alfa), worstValue(ms->value), double(parameters.robust.Msmax)});
    };
    // In the order of the degrees; the control first at one degree, as the scan's own lines.
    if (control && (!ms || control->alfa <= ms->alfa)) {
        controlLine();
        if (ms) msLine();
    } else if (ms) {
        msLine();
        if (control) controlLine();
    }
}

}  // namespace

void ReportRobustChoice(const ModelParameters& parameters, const RobustChoice& choice,
                        LogSink& log) {
    const RobustParameters& robust = parameters.robust;
    // Zero means no limit on Ms, as in RobustChoice::add, so a word is logged in place of a
    // number. The string is named because the log call below takes only a view of it.
    const std::string msmax =
        robust.Msmax == 0 ? std::string("нет") : FormatLogLine("%.3f", {double(robust.Msmax)});
    LogLine(log, kRobustSettingsLine,
            {double(robust.dKu), double(robust.da2), double(robust.da1), double(robust.dpart),
             std::string_view(msmax)});
    reportBroken(parameters, choice, log);
    // The settings and the broken limits are logged by now, so they appear even when no degree
    // qualifies. Past this check the optimum and its worst case may be read.
    if (!choice.optimum()) {
        LogLine(log, kNoRobustDegreeLine);
        return;
    }
    const float alfa = *choice.optimum();
    const WorstCase& worst = choice.optimumWorst();
    // The values become text first because one that is infinite is logged as a word, which a
    // numeric format could not give.
    const std::string e = worstValue(worst.e);
    const std::string uMax = worstValue(worst.uMax);
    const std::string ms = worstValue(worst.ms);
    LogLine(log, kRobustOptimumLine,
            {double(alfa), std::string_view(e), std::string_view(uMax), std::string_view(ms)});
    // The gains are computed from the parameters as passed in, not from the corner where a worst
    // value was found.
    const Gains gains = GainsFor(parameters, alfa);
    LogLine(log, kRobustGainsLine,
            {double(alfa), double(gains.Ke), double(gains.b2), double(gains.b1)});
}

std::string WorstCaseLine(const WorstCase& worst) {
    const std::string e = worstValue(worst.e);
    const std::string uMax = worstValue(worst.uMax);
    const std::string ms = worstValue(worst.ms);
    // Each worst value has its own plant, since e, max(u) and Ms may peak at different ones.
    const std::string eAt = plantName(worst.eAt);
    const std::string uMaxAt = plantName(worst.uMaxAt);
    const std::string msAt = plantName(worst.msAt);
    // The arguments alternate value and plant to match the %s pairs of kWorstCaseLine. The named
    // strings above must outlive this call, which receives views of them.
    return FormatLogLine(kWorstCaseLine,
                         {std::string_view(e), std::string_view(eAt), std::string_view(uMax),
                          std::string_view(uMaxAt), std::string_view(ms), std::string_view(msAt)});
}

}  // namespace modal
