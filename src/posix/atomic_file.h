// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "posix/temporary_file.h"

namespace modal {

// An export that could not be written; the message names the file and the reason.
class ExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws the ExportError of `path`: "Не удалось записать файл PATH: REASON".
[[noreturn]] void ThrowExportError(const std::filesystem::path& path, const std::string& reason);

// The reason given for a file that its user may not write.
inline constexpr const char* kReadOnlyReason = "файл только для чтения";

// One file an export writes, in two steps: its content first, which leaves the target as it
// was, then ExportFiles::publish, which puts it in place.
// - A regular file, or none yet, gets its content in a temporary file beside it (unnamed
//   where the system allows), which replaces it in one rename: it is complete or as it
//   was. A symbolic link is followed: the file it points to is replaced and the link stays.
//   An existing file keeps its permissions (and, replaced by root, its owner and group); a
//   file the user may not write, or one no one may (all write bits off, which root would
//   otherwise ignore), is refused with kReadOnlyReason. A hard link to the old file keeps
//   the old content: the new file is a file of its own.
// - Anything else (a FIFO, a device, a descriptor such as /dev/stdout) is written to
//   directly, appending, with no temporary file; its content is held until then.
class ExportFile {
  public:
    // Looks at the target and opens the temporary file; throws ExportError.
    ExportFile(const std::filesystem::path& path, const std::atomic<bool>* stop);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Adds to the content; throws ExportError.
    void append(std::string_view content);
    const std::filesystem::path& path() const { return path_; }

  private:
    friend class ExportFiles;
    void writeDirectly();

    std::filesystem::path path_;    // as the user named it, for the messages
    std::filesystem::path target_;  // the file replaced, after its symbolic links
    const std::atomic<bool>* stop_;
    bool direct_ = false;
    bool fifo_ = false;
    std::string held_;  // a direct target's content
    TemporaryFile temporary_;
};

// The files of one command's exports, published together: either every one is in place or,
// after a failure or a stop, none of the replaced files changed and no temporary file stays.
class ExportFiles {
  public:
    explicit ExportFiles(const std::atomic<bool>* stop) : stop_(stop) {}
    // A new export's file (see ExportFile).
    ExportFile& add(const std::filesystem::path& path);
    // Once every content is complete: writes the direct targets (a FIFO is waited for
    // until it has a reader), then, if no stop came, replaces the regular ones, each synced
    // to the disk before and its folder after. Throws ExportError naming the file and the
    // reason for every failed open, write or close, and for a stop before the replacements.
    // A rename that fails puts the files replaced before it back as they were. A folder
    // that fails to sync after every file is in place leaves the new files there and
    // throws "...: не удалось сохранить на диск: REASON".
    void publish();

  private:
    void replaceAll();

    const std::atomic<bool>* stop_;
    std::vector<std::unique_ptr<ExportFile>> files_;
};

// One export written whole: an ExportFiles of one file. Throws ExportError naming `path`
// and the reason for every failed open, write or close, and, leaving the target as it was,
// when `stop` (if not null) is set before the rename; it also ends a wait for a FIFO's
// reader or for room in a pipe. Whatever is thrown (std::bad_alloc travels on as it is), no
// temporary file stays behind.
void WriteExportFile(const std::filesystem::path& path, std::string_view content,
                     const std::atomic<bool>* stop);

// Whether `a` and `b` name the same file, after their symbolic links: the same device and
// inode for existing files, else the same absolute path.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace modal
