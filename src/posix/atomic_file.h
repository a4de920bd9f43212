#pragma once

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace modal {

// An export that could not be written; the message names the file and the reason.
class ExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws the ExportError of `path`: "Не удалось записать файл PATH: REASON".
[[noreturn]] void ThrowExportError(const std::filesystem::path& path, const std::string& reason);

// Writes `content` to the file `path` names, so that a failure loses nothing:
// - A regular file, or none yet, is replaced in one rename by a temporary file written
//   beside it: it is complete or as it was. A symbolic link is followed: the file it
//   points to is replaced and the link stays. An existing file keeps its permissions.
// - Anything else (a FIFO, a device, a descriptor such as /dev/stdout) is written to
//   directly, appending, with no temporary file.
// Throws ExportError naming `path` and the reason for every failed open, write or close,
// and, leaving the target as it was, when `stop` (if not null) is set before the rename; it
// also ends a wait for a FIFO's reader or for room in a pipe.
// Whatever is thrown (std::bad_alloc travels on as it is), no temporary file stays behind.
void WriteExportFile(const std::filesystem::path& path, std::string_view content,
                     const std::atomic<bool>* stop);

}  // namespace modal
