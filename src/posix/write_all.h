// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string_view>

namespace modal {

// The longest a wait for a FIFO's reader, or for room in a pipe, lasts before the
// stop flag is looked at again. The batch's signal handler restarts interrupted calls, so
// a blocking wait would outlast a signal.
inline constexpr int kWaitSliceMs = 100;

// Waits at most kWaitSliceMs until a non-blocking `fd` takes more.
void WaitUntilWritable(int fd);

// Writes all of `content` to `fd`, blocking or not: 0, or the errno of the write that
// failed. A write that must wait goes on unless `stop` (when given) is set: then EINTR.
int WriteAll(int fd, std::string_view content, const std::atomic<bool>* stop);

}  // namespace modal
