// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace modal {
namespace {

constexpr int kAttempts = 100;

std::string randomName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = ".modal-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
    return name;
}

// EINVAL and EROFS: a file (a special one, or on a file system that does not sync) that
// cannot be synced is as safe as it gets.
int syncFile(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
    file_.close();
    if (!path_.empty()) ::unlink(path_.c_str());
}

int TemporaryFile::create(const std::filesystem::path& folder) {
    folder_ = folder;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        // 0666 under the umask: the permissions of any new file.
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = FileDescriptor(fd);
            path_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TemporaryFile::createLink(const std::filesystem::path& existing,
                              const std::filesystem::path& folder) {
    folder_ = folder;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0) {
            path_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TemporaryFile::createUnnamed(const std::filesystem::path& folder) {
    // Linking it in later goes through /proc/self/fd: without it the file needs a name.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = FileDescriptor(fd);
            folder_ = folder;
            unnamed_ = true;
            return 0;
        }
        // Errors that say only that this file system (or kernel) has no unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    return create(folder);
}

void TemporaryFile::takePermissions(mode_t mode) {
    // A file system without permissions (FAT) refuses; the export is no worse for it.
    static_cast<void>(::fchmod(file_.get(), mode & 0777));
}

void TemporaryFile::takeOwnership(uid_t owner, gid_t group, mode_t mode) {
    struct stat own {};
    if (::fstat(file_.get(), &own) == 0 && (own.st_uid != owner || own.st_gid != group)) {
        // Only root may give a file away; anyone may pick one of their own groups. Before
        // the mode: a change of owner clears the set-ID bits.
        if (::fchown(file_.get(), owner, group) != 0 &&
            ::fchown(file_.get(), static_cast<uid_t>(-1), group) != 0) {
            // Neither: the file keeps this process's owner and group, as any new file would.
        }
    }
    // The kernel drops a set-group-ID bit for a group the process is not in.
    static_cast<void>(::fchmod(file_.get(), mode & 07777));
}

int TemporaryFile::linkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path candidate = folder_ / randomName();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path_ = std::move(candidate);
            unnamed_ = false;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TemporaryFile::complete() {
    if (!file_) return 0;
    if (const int error = syncFile(file_.get()); error != 0) return error;
    // A name for the instant before the rename: the rename takes the name away again.
    if (unnamed_) {
        if (const int error = linkUnnamed(); error != 0) return error;
    }
    return file_.close();
}

int TemporaryFile::replace(const std::filesystem::path& target) {
    if (const int error = complete(); error != 0) return error;
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
}

int SyncFolder(const std::filesystem::path& folder) {
    const FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder one may write in but not read cannot be opened to be synced: the rename is
    // then as safe as this user can make it.
    if (!fd) return 0;
    return syncFile(fd.get());
}

}  // namespace modal
