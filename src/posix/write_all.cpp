// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace modal {

// Gets a whole buffer through write(), which may take only part of it or refuse for the moment.
// WriteAll() retries until nothing is left, and on a full non-blocking descriptor it sleeps here
// in short slices, looking at the stop flag between them.
void WaitUntilWritable(int fd) {
    pollfd writable{fd, POLLOUT, 0};
    ::poll(&writable, 1, kWaitSliceMs);
}

int WriteAll(int fd, std::string_view content, const std::atomic<bool>* stop) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            const int error = errno;
            if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return error;
            if (stop && stop->load(std::memory_order_relaxed)) return EINTR;
            if (error != EINTR) WaitUntilWritable(fd);
            continue;
        }
        // A write that takes nothing would loop for ever.
        if (written == 0) return EIO;
        // After a write of 4 bytes out of 10, the next one starts at the fifth.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace modal
