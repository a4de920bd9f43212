// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace modal {

// A parameter file that could not be written: "Не удалось записать файл параметров PATH:
// REASON".
class ParameterFileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The parameter file as an editor found it when it opened it.
struct ParameterFileSnapshot {
    bool exists = false;
    bool regular = false;  // a regular file (or a link to one): the only kind that is written
    std::string text;
};

// Reads what is at `path` now: a regular file's text; nothing there, a pipe and a device give
// an empty text without being read.
ParameterFileSnapshot TakeParameterFileSnapshot(const std::filesystem::path& path);

// Whether another program has changed, created or removed the file since `opened` was
// taken. Only a regular file is read again: a pipe's next contents are not a change.
bool ParameterFileChangedSince(const std::filesystem::path& path,
                               const ParameterFileSnapshot& opened);

// Writes `text` as the whole parameter file, as the exports are written: a temporary file
// beside the file renamed over it (the old file complete until then, and kept on any
// failure), a symbolic link followed, the permissions kept; a missing file is created with
// its folders. Refuses anything that is not a regular file or missing (a pipe, a device, a
// folder). Throws ParameterFileWriteError.
void WriteParameterFile(const std::filesystem::path& path, std::string_view text);

}  // namespace modal
