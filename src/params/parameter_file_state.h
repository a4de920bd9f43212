// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace modal {

// What a path named as the parameter file turns out to be.
enum class ParameterFileState {
    Readable,    // a file, pipe or device this process may read (a device reads as empty)
    Missing,     // nothing at the path
    Directory,   // a folder
    Unreadable,  // no permission, or another error the system reports
    TooLarge,    // more than kMaxParameterFileSize bytes
};

// The largest parameter file read (64 MiB): a larger file, pipe or FIFO is refused as soon
// as it is known to be larger, before it is read whole.
inline constexpr std::size_t kMaxParameterFileSize = std::size_t{64} << 20;

struct ParameterFileCheck {
    ParameterFileState state = ParameterFileState::Readable;
    std::string reason;  // the system's words for an Unreadable path; empty otherwise
};

// Classifies `path` without consuming anything: a pipe's data stays for the reader, and a
// pipe without a writer or a device cannot make the check wait. A regular file is tried
// with a read of its first byte, so that one the system refuses to read (/proc/self/mem)
// is told now, and its size is checked against kMaxParameterFileSize.
ParameterFileCheck ClassifyParameterFile(const std::filesystem::path& path);

// The usage error for a path that is not Readable ("файл параметров ...: PATH"); empty for
// a Readable one.
std::string ParameterFileProblem(const std::filesystem::path& path,
                                 const ParameterFileCheck& check);

}  // namespace modal
