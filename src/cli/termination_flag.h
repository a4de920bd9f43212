// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace modal {

// Set by the batch front end's handler of SIGINT, SIGTERM and SIGHUP, read by long work
// (the integration loop, through BatchHost; the exports, before they replace a file) so
// that it stops early. A signal handler can reach nothing but process-wide state, so this
// is the one flag of the program that lives outside a front end's objects.
std::atomic<bool>& TerminationFlag();

}  // namespace modal
