// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "posix/system_reason.h"

namespace modal {

OutputError::OutputError(int errorNumber)
    : std::runtime_error("Ошибка записи в стандартный вывод: " + SystemReason(errorNumber)) {}

void WriteFlushed(std::ostream& out, std::string_view text) {
    // Standard output writes through the C library, which leaves the reason in errno.
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) throw OutputError(errno);
}

void IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void IgnoreFileSizeLimit() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void ReserveClosedStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the closed one, as the lower ones are open by now.
        const int reserved = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (reserved != -1 && reserved != descriptor) close(reserved);
    }
}

}  // namespace modal
