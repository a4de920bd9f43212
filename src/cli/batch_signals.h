// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

#include <array>

namespace modal {

// While it lives, SIGINT, SIGTERM and SIGHUP do not end the program at once: their handler
// records the signal and sets TerminationFlag(), so that a batch command stops at its next
// integration step, keeps its whole log lines and removes its temporary files by normal
// unwinding. The program then ends by the recorded signal (EndByTerminationSignal), so
// that a calling shell still sees it.
//
// A signal ignored when the program started (nohup, a background job of a non-interactive
// shell) stays ignored, as the caller wanted.
class TerminationSignalHandlers {
  public:
    TerminationSignalHandlers();
    ~TerminationSignalHandlers();
    TerminationSignalHandlers(const TerminationSignalHandlers&) = delete;
    TerminationSignalHandlers& operator=(const TerminationSignalHandlers&) = delete;

    // The first termination signal that arrived, 0 when none did.
    static int received();

  private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> installed_{};
};

// Ends the program by `signal` with its default action (which for the termination signals
// is to end the process), even where the signal was blocked or handled: a shell then
// reports the program as killed by it. Everything to keep must be flushed before.
[[noreturn]] void EndByTerminationSignal(int signal);

}  // namespace modal
