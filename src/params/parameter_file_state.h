// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace modal {

// What a path named as the parameter file turns out to be.
enum class ParameterFileState {
    Readable,    // a file, pipe or device this process may read (a device reads as empty)
    Missing,     // nothing at the path
    Directory,   // a folder
    Unreadable,  // no permission, or another error the system reports
};

struct ParameterFileCheck {
    ParameterFileState state = ParameterFileState::Readable;
    std::string reason;  // the system's words for an Unreadable path; empty otherwise
};

// Classifies `path` without reading from it: a pipe's data stays for the reader, and a
// pipe without a writer or a device cannot make the check wait.
ParameterFileCheck ClassifyParameterFile(const std::filesystem::path& path);

// The usage error for a path that is not Readable ("файл параметров ...: PATH"); empty for
// a Readable one.
std::string ParameterFileProblem(const std::filesystem::path& path,
                                 const ParameterFileCheck& check);

}  // namespace modal
