// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The same, but without a name until replace() where the system allows it (O_TMPFILE
    // and /proc/self/fd to link it by): a process killed meanwhile, even by SIGKILL, leaves
    // nothing behind. Elsewhere a named file as create() makes.
    int createUnnamed(const std::filesystem::path& folder);
    int descriptor() const { return file_.get(); }
    // Gives the file the read, write and execute bits of `mode`, as far as the file system
    // keeps them.
    void takePermissions(mode_t mode);
    // Gives the file the owner, group and every mode bit (set-user-ID, set-group-ID and
    // sticky included) of the file it replaces, as far as this process may: root keeps a
    // replaced file's owner; anyone else keeps at least the permissions.
    void takeOwnership(uid_t owner, gid_t group, mode_t mode);
    // 0, or the errno of a failed close.
    int close() { return file_.close(); }
    // Syncs the file to the disk, gives an unnamed file its temporary name and closes it: 0,
    // or the errno of the failure. What could still fail before the rename fails here.
    int complete();
    // Completes the file (when not done yet) and renames it to `target`,
    // replacing it, then syncs the folder, so that after a crash the target is the old file
    // or the whole new one: 0, or the errno of the failure.
    int replace(const std::filesystem::path& target);

    const std::filesystem::path& path() const { return path_; }

  private:
    int linkUnnamed();

    FileDescriptor file_;
    std::filesystem::path path_;    // empty when there is no named file to remove
    std::filesystem::path folder_;  // where an unnamed file is linked in
    bool unnamed_ = false;
};

}  // namespace modal
