// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/standard_output.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "posix/system_reason.h"

namespace modal {

OutputError::OutputError(int errorNumber)
    : std::runtime_error("Ошибка записи в стандартный вывод: " + SystemReason(errorNumber)) {}

namespace {

// The bytes a write to `descriptor` may still add before the file-size limit: unbounded
// unless it is a regular file under a limit.
std::uintmax_t roomBelowFileSizeLimit(int descriptor) {
    constexpr std::uintmax_t kUnbounded = std::numeric_limits<std::uintmax_t>::max();
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnbounded;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return kUnbounded;
    const int flags = ::fcntl(descriptor, F_GETFL);
    const off_t position =
        flags != -1 && (flags & O_APPEND) != 0 ? info.st_size : ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0) return kUnbounded;
    const auto end = static_cast<std::uintmax_t>(position);
    return limit.rlim_cur > end ? limit.rlim_cur - end : 0;
}

bool isReservation(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    return flags != -1 && (flags & FD_CLOEXEC) != 0;
}

// The standard descriptor that `path` names directly (/proc/PID/fd/N or
// /proc/PID/task/TID/fd/N of this process, the folder already resolved), if any.
std::optional<int> standardDescriptorNamed(const std::filesystem::path& folder,
                                           const std::filesystem::path& name) {
    const std::string own = "/proc/" + std::to_string(::getpid());
    const std::string folderText = folder.string();
    const bool ownFolder = folderText == own + "/fd" ||
                           (folderText.starts_with(own + "/task/") && folder.filename() == "fd");
    if (!ownFolder) return std::nullopt;
    const std::string number = name.string();
    if (number == "0" || number == "1" || number == "2") return number[0] - '0';
    return std::nullopt;
}

}  // namespace

bool NamesClosedStandardStream(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    if (error) return false;
    // Bounded as the system bounds a chain of links.
    for (int step = 0; step < 40; ++step) {
        const fs::path folder = fs::weakly_canonical(current.parent_path(), error);
        if (error) return false;
        if (const std::optional<int> descriptor =
                standardDescriptorNamed(folder, current.filename())) {
            return isReservation(*descriptor);
        }
        const fs::path candidate = folder / current.filename();
        if (!fs::is_symlink(fs::symlink_status(candidate, error))) return false;
        const fs::path target = fs::read_symlink(candidate, error);
        if (error) return false;
        current = target.is_absolute() ? target : folder / target;
    }
    return false;
}

void WriteFlushed(std::ostream& out, std::string_view text) {
    // Only standard output writes to a descriptor; it is flushed after every text, so
    // nothing of an earlier one waits in its buffer.
    if (out.rdbuf() == std::cout.rdbuf() && text.size() > roomBelowFileSizeLimit(STDOUT_FILENO)) {
        throw OutputError(EFBIG);
    }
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
