// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/scan_progress.h"

#include <string_view>

#include "log/log_line.h"

namespace modal {

// Words a running scan's progress and limits how often it is shown; due() moves its reference time
// only when it accepts a report, so refused ones never postpone the next one shown.
std::string ScanProgressText(std::int64_t degree, float alfa, double seconds) {
    const std::string degreeText = std::to_string(degree);
    return FormatLogLine("Расчет: степень %s, alfa=%.3f, прошло %.1f с",
                         {std::string_view(degreeText), static_cast<double>(alfa), seconds});
}

bool ProgressPace::due(TimePoint now) {
    if (shownOnce_ && now - lastShown_ < kProgressInterval) return false;
    lastShown_ = now;
    shownOnce_ = true;
    return true;
}

}  // namespace modal
