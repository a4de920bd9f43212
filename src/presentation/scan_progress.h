// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace modal {

// How often at most a running scan's progress is shown again: ten times a second.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

// "Расчет: степень 123, alfa=1.230, прошло 4.2 с": the scan is on its `degree`-th stability
// degree, `alfa`, `seconds` after it started; "." whatever the locale, like the log.
std::string ScanProgressText(std::int64_t degree, float alfa, double seconds);

// When a progress report may be shown: the first at once, each later one only when a tenth
// of a second has passed since the last one shown. Times come from the caller's monotonic
// clock.
class ProgressPace {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // True when a report at `now` is to be shown; it then counts as the last one shown.
    bool due(TimePoint now);
    // Forgets the last report shown: the next one is shown at once.
    void reset() { shownOnce_ = false; }

  private:
    TimePoint lastShown_{};
    bool shownOnce_ = false;
};

}  // namespace modal
