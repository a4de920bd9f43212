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
    // Gives the existing file `existing` a second, temporary name in `folder` (a hard link,
    // no descriptor): 0, or the errno of the failure (EPERM, EMLINK or EOPNOTSUPP where the
    // file system or its rules allow no such link).
    int createLink(const std::filesystem::path& existing, const std::filesystem::path& folder);
    // Completes the file (when not done yet) and renames it to `target`, replacing it: 0,
    // or the errno of the failure. The rename is on the disk once the folder is synced
    // (SyncFolder).
    int replace(const std::filesystem::path& target);
    // Forgets the file's name, which then stays on the disk.
    void release() { path_.clear(); }

    const std::filesystem::path& path() const { return path_; }

  private:
    int linkUnnamed();

    FileDescriptor file_;
    std::filesystem::path path_;    // empty when there is no named file to remove
    std::filesystem::path folder_;  // where an unnamed file is linked in
    bool unnamed_ = false;
};

// Syncs `folder`, so that a rename in it survives a crash of the machine: 0, or the errno of
// the failure. A file system that cannot sync a folder (EINVAL, EROFS) is as safe as it gets.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace modal
