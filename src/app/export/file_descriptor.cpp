/*
 * Closes descriptors exactly once and writes whole buffers through partial writes, interruptions
 * and full non-blocking outputs.
 */
#include "app/export/file_descriptor.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "app/termination_flag.h"

namespace modal {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // Releases the descriptor held so far, which would otherwise leak when overwritten.
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    // The member becomes -1 before the close, so the destructor does not close the same number
    // again, even after a failure.
    return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

void WaitUntilWritable(int fd) {
    pollfd writable{fd, POLLOUT, 0};
    ::poll(&writable, 1, kWaitSliceMs);
}

int WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            const int error = errno;
            if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return error;
            // Checked on each interrupted or blocked write, so a termination request ends the
            // loop.
            if (TerminationFlag()) return EINTR;
            // An interrupted write can be retried at once; a full output waits first instead of
            // spinning.
            if (error != EINTR) WaitUntilWritable(fd);
            continue;
        }
        // A write that takes nothing would loop for ever.
        if (written == 0) return EIO;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace modal
