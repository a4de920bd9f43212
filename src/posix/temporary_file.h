#pragma once

#include <sys/types.h>

#include <filesystem>

#include "posix/file_descriptor.h"

namespace modal {

// A new file that is to take the place of another in the same folder in one rename. Its
// name is short, hidden and random (".modal-" and eight letters or digits), so that it
// stays far below NAME_MAX whatever the name it replaces. Removed when destroyed before it
// took that place, whatever ended the work.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file in `folder`, with the permissions of any new file: 0, or the errno
    // of the failure.
    int create(const std::filesystem::path& folder);
    int descriptor() const { return file_.get(); }
    // Gives the file the read, write and execute bits of `mode`, as far as the file system
    // keeps them.
    void takePermissions(mode_t mode);
    // 0, or the errno of a failed close.
    int close() { return file_.close(); }
    // Renames the file to `target`, replacing it: 0, or the errno of the failure.
    int replace(const std::filesystem::path& target);

    const std::filesystem::path& path() const { return path_; }

  private:
    FileDescriptor file_;
    std::filesystem::path path_;  // empty when there is no file to remove
};

}  // namespace modal
