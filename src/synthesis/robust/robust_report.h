// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "log/log_sink.h"
#include "model/model_parameters.h"
#include "synthesis/robust/robust_choice.h"
#include "synthesis/robust/worst_case.h"

namespace modal {

// The lines of the robust choice, after a scan's last line.
inline constexpr const char* kRobustSettingsLine =
    "Робастность: допуски Ku ±%.1f%%, a2 ±%.1f%%, a1 ±%.1f%%, part ±%.1f%%; Msmax=%s";
inline constexpr const char* kRobustControlBrokenLine =
    "При alfa=%.3f наихудший max(u)=%s стал больше чем u0=%.3f";
inline constexpr const char* kRobustMsBrokenLine =
    "При alfa=%.3f наихудший Ms=%s стал больше чем Msmax=%.3f";
inline constexpr const char* kRobustOptimumLine =
    "Робастный оптимум: alfa=%.3f, наихудшие e=%s, max(u)=%s, Ms=%s";
inline constexpr const char* kRobustGainsLine =
    "Для робастной степени устойчивости alfa=%.5f Ke=%.5f b2=%.10f b1=%.10f";
inline constexpr const char* kNoRobustDegreeLine =
    "Ни одна степень не удовлетворяет ограничениям робастности";
// The worst case of one degree, after its analysis.
inline constexpr const char* kWorstCaseLine =
    "Наихудший случай: e=%s при %s; max(u)=%s при %s; Ms=%s при %s";

// Logs the robust choice of a scan of `parameters` (whose Robust section is active): the
// settings, the first degree that broke each limit (in the order of the degrees), then the
// robust optimum with its worst case and gains, or that no degree met the limits.
void ReportRobustChoice(const ModelParameters& parameters, const RobustChoice& choice,
                        LogSink& log);

// The line of one degree's worst case, each value with the plant it was found at.
std::string WorstCaseLine(const WorstCase& worst);

}  // namespace modal
