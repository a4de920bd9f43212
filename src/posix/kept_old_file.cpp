// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/kept_old_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "posix/file_descriptor.h"
#include "posix/folder_of.h"
#include "posix/write_all.h"

namespace modal {
namespace {

// Copies what is left to read of `source` into `target`: 0, or the errno of the failure.
int copyContent(int source, int target) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
        if (const int error = WriteAll(target, piece, nullptr); error != 0) return error;
    }
}

}  // namespace

KeptOldFile::~KeptOldFile() {
    if (keepOnDisk_) kept_.release();
}

int KeptOldFile::keep(const std::filesystem::path& target) {
    target_ = target;
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    existed_ = true;
    const int error = kept_.createLink(target, FolderOf(target));
    // No second name here (a file system without links, or links to others' files
    // forbidden): the content itself is kept.
    if (error == EPERM || error == EMLINK || error == EOPNOTSUPP) return copy();
    return error;
}

int KeptOldFile::copy() {
    const FileDescriptor source(::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source) return errno;
    struct stat status {};
    if (::fstat(source.get(), &status) != 0) return errno;
    if (const int error = kept_.create(FolderOf(target_)); error != 0) return error;
    kept_.takeOwnership(status.st_uid, status.st_gid, status.st_mode);
    if (const int error = copyContent(source.get(), kept_.descriptor()); error != 0) return error;
    return kept_.complete();
}

int KeptOldFile::putBack() {
    if (target_.empty()) return 0;
    if (!existed_) return ::unlink(target_.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    const int error = kept_.replace(target_);
    if (error != 0) keepOnDisk_ = true;
    return error;
}

}  // namespace modal
