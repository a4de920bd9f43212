// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/termination_flag.h"

namespace modal {

// Holds the single process-wide stop flag, created false on first use and shared by reference.
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only set a lock-free flag");

std::atomic<bool>& TerminationFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace modal
