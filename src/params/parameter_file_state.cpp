// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "posix/file_descriptor.h"
#include "posix/system_reason.h"

namespace modal {
namespace {

ParameterFileCheck unreadable(int error) {
    return {ParameterFileState::Unreadable, SystemReason(error)};
}

}  // namespace

// Works in two looks: stat by name settles missing paths, folders, pipes and devices without
// opening them, then whatever remains is opened and judged by its descriptor.
ParameterFileCheck ClassifyParameterFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Copied at once, because a later library call may overwrite errno.
        const int error = errno;
        // ENOTDIR: a leading part of the path is a file, so nothing is there either.
        if (error == ENOENT || error == ENOTDIR) return {ParameterFileState::Missing, {}};
        return unreadable(error);
    }
    if (S_ISDIR(info.st_mode)) return {ParameterFileState::Directory, {}};
    // A socket is not listed here, so it goes on to open, which fails and makes it Unreadable.
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        // Opening a pipe waits for its writer and closing it again could cost the reader
        // its data; opening a device may act on the device: ask about permission only.
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) return unreadable(errno);
        return {};
    }
    // O_NONBLOCK matters if a FIFO has taken the path since stat: a blocking open would wait for
    // its writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return unreadable(errno);
    // Overwrites the earlier result, so the checks below describe the opened file even if the path
    // was replaced.
    if (::fstat(file.get(), &info) != 0) return unreadable(errno);
    if (!S_ISREG(info.st_mode)) return {};
    // The bound itself passes: 67108864 bytes are accepted, 67108865 are TooLarge.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxParameterFileSize) {
        return {ParameterFileState::TooLarge, {}};
    }
    char first = 0;
    ssize_t count = 0;
    do {
        count = ::pread(file.get(), &first, 1, 0);
    } while (count < 0 && errno == EINTR);
    // A count of 0 is no error: an empty file is Readable.
    if (count < 0) return unreadable(errno);
    return {};
}

std::string ParameterFileProblem(const std::filesystem::path& path,
                                 const ParameterFileCheck& check) {
    switch (check.state) {
        case ParameterFileState::Readable:
            return {};
        case ParameterFileState::Missing:
            return "файл параметров не найден: " + DisplayName(path);
        case ParameterFileState::Directory:
            return "файл параметров является папкой: " + DisplayName(path);
        case ParameterFileState::Unreadable:
            return "файл параметров не читается: " + DisplayName(path) + ": " + check.reason;
        case ParameterFileState::TooLarge:
            // The message spells out 64, so changing the constant stops the build until the text
            // is changed too.
            static_assert(kMaxParameterFileSize == std::size_t{64} << 20,
                          "the text names the bound");
            return "файл параметров слишком велик: " + DisplayName(path) + " (больше 64 МБ)";
    }
    return {};
}

}  // namespace modal
