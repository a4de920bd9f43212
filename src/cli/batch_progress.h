// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "cli/batch_host.h"
#include "presentation/scan_progress.h"

namespace modal {

// A batch scan's progress on a terminal: one line on standard error ("Расчет: степень 123,
// alfa=1.230, прошло 4.2 с"), rewritten in place at most ten times a second and erased
// when the scan ends, so that only the log and the messages stay on the terminal.
class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Writes to `terminal` only when `enabled`; the elapsed time counts from construction.
    ProgressLine(std::ostream& terminal, bool enabled,
                 Clock clock = &std::chrono::steady_clock::now);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows that the scan starts its `degree`-th degree, `alfa`: at once the first time,
    // then only when a tenth of a second has passed since the line was last drawn.
    void show(std::int64_t degree, float alfa);
    // The same for other work: the text comes from `textAfter`, given the seconds elapsed.
    void showText(const std::function<std::string(double seconds)>& textAfter);
    // Blanks the line and puts the cursor back at its start, if a line is shown.
    void erase();

  private:
    std::ostream& terminal_;
    const bool enabled_;
    const Clock clock_;
    const std::chrono::steady_clock::time_point start_;
    ProgressPace pace_;
    std::size_t shownWidth_ = 0;  // characters on the terminal now; 0 when nothing is shown
};

// True when `err` is this process's standard error and that is a terminal: the progress is
// for a person watching, never for a file, a pipe or a test's string stream.
bool IsTerminalStandardError(const std::ostream& err);

// The batch front end's host that also shows the scan's progress on `progress`, erasing it
// before each log line so that a terminal shared by both outputs shows whole lines.
class ProgressBatchHost : public BatchHost {
  public:
    ProgressBatchHost(std::ostream& out, ProgressLine& progress)
        : BatchHost(out), progress_(progress) {}

    void appendLine(const std::string& line) override {
        progress_.erase();
        BatchHost::appendLine(line);
    }
    void scanProgress(std::int64_t degree, float alfa) override { progress_.show(degree, alfa); }

  private:
    ProgressLine& progress_;
};

}  // namespace modal
