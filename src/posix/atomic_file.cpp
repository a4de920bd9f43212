// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/atomic_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "posix/file_descriptor.h"
#include "posix/folder_of.h"
#include "posix/kept_old_file.h"
#include "posix/system_reason.h"
#include "posix/write_all.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInterrupted = "работа прервана";
constexpr const char* kNotOnDisk = "не удалось сохранить на диск: ";

bool stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

void failOn(const fs::path& path, int error, const std::atomic<bool>* stop) {
    if (error == EINTR && stopped(stop)) ThrowExportError(path, kInterrupted);
    if (error != 0) ThrowExportError(path, SystemReason(error));
}

// /proc/self/fd/N and the /dev/stdout that leads there name an open descriptor: a file in
// their place would not be the one the descriptor writes to.
bool isDescriptorFolder(const fs::path& folder) {
    struct statfs system {};
    return statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The file `path` finally names after its symbolic links, to be replaced in place of the
// link; `descriptor` tells that a link on the way names an open descriptor; `error` is the
// errno of a link that could not be read (or of too many links).
struct LinkTarget {
    fs::path file;
    bool descriptor = false;
    int error = 0;
};

LinkTarget followLinks(const fs::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit before ELOOP
    LinkTarget target{path};
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(target.file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
        if (links == kMaxLinks) {
            target.error = ELOOP;
            return target;
        }
        if (isDescriptorFolder(FolderOf(target.file))) target.descriptor = true;
        std::error_code error;
        const fs::path next = fs::read_symlink(target.file, error);
        if (error) {
            target.error = error.value();
            return target;
        }
        target.file = next.is_absolute() ? next : target.file.parent_path() / next;
    }
}

// Opens without blocking: a FIFO without a reader is waited for a slice at a time, so that
// a termination signal ends the wait. -1 with errno on failure.
int openForWriting(const fs::path& path, bool fifo, const std::atomic<bool>* stop) {
    for (;;) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 || (errno != EINTR && !(fifo && errno == ENXIO))) return fd;
        if (stopped(stop)) {
            errno = EINTR;
            return -1;
        }
        poll(nullptr, 0, kWaitSliceMs);
    }
}

// Whether the user may write the existing file `status` describes: the permission the
// system gives this process, and for root, which the system lets write anything, at least
// one write bit: a file made read-only for everyone stays as it is.
bool writable(const fs::path& file, const struct stat& status) {
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        return false;
    }
    return (status.st_mode & 0222) != 0;
}

}  // namespace

void ThrowExportError(const fs::path& path, const std::string& reason) {
    throw ExportError("Не удалось записать файл " + DisplayName(path) + ": " + reason);
}

ExportFile::ExportFile(const fs::path& path, const std::atomic<bool>* stop)
    : path_(path), target_(path), stop_(stop) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) ThrowExportError(path, SystemReason(errno));
    if (exists && S_ISDIR(status.st_mode)) ThrowExportError(path, "это папка");
    const bool regular = !exists || S_ISREG(status.st_mode);
    const LinkTarget target = regular ? followLinks(path) : LinkTarget{path};
    failOn(path, target.error, stop);
    if (!regular || target.descriptor) {
        direct_ = true;
        fifo_ = exists && S_ISFIFO(status.st_mode);
        return;
    }
    target_ = target.file;
    if (exists && !writable(target_, status)) ThrowExportError(path, kReadOnlyReason);
    failOn(path, temporary_.createUnnamed(FolderOf(target_)), stop);
    if (exists) temporary_.takeOwnership(status.st_uid, status.st_gid, status.st_mode);
}

void ExportFile::append(std::string_view content) {
    if (direct_) {
        held_.append(content);
        return;
    }
    failOn(path_, WriteAll(temporary_.descriptor(), content, stop_), stop_);
}

void ExportFile::writeDirectly() {
    const int fd = openForWriting(path_, fifo_, stop_);
    if (fd < 0) failOn(path_, errno, stop_);
    FileDescriptor file(fd);
    failOn(path_, WriteAll(file.get(), held_, stop_), stop_);
    failOn(path_, file.close(), stop_);
}

ExportFile& ExportFiles::add(const fs::path& path) {
    return *files_.emplace_back(std::make_unique<ExportFile>(path, stop_));
}

void ExportFiles::publish() {
    if (!files_.empty() && stopped(stop_)) ThrowExportError(files_.front()->path_, kInterrupted);
    for (const auto& file : files_) {
        if (file->direct_) file->writeDirectly();
    }
    for (const auto& file : files_) {
        if (file->direct_) continue;
        failOn(file->path_, file->temporary_.complete(), stop_);
        if (stopped(stop_)) ThrowExportError(file->path_, kInterrupted);
    }
    replaceAll();
}

void ExportFiles::replaceAll() {
    std::vector<ExportFile*> regular;
    for (const auto& file : files_) {
        if (!file->direct_) regular.push_back(file.get());
    }
    // One rename is atomic; a set of them is not. Each old file keeps a second name until
    // every new one is in place, so that a failed rename can put the earlier ones back.
    std::vector<KeptOldFile> kept(regular.size() > 1 ? regular.size() : 0);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        failOn(regular[i]->path_, kept[i].keep(regular[i]->target_), stop_);
    }
    for (std::size_t i = 0; i < regular.size(); ++i) {
        const int error = regular[i]->temporary_.replace(regular[i]->target_);
        if (error == 0) continue;
        for (std::size_t done = i; done-- > 0;) static_cast<void>(kept[done].putBack());
        failOn(regular[i]->path_, error, stop_);
    }
    kept.clear();
    // Every file is complete and in place; a folder that fails to reach the disk is still
    // reported, as the files may not survive a crash of the machine.
    for (ExportFile* file : regular) {
        if (const int error = SyncFolder(FolderOf(file->target_)); error != 0) {
            ThrowExportError(file->path_, std::string(kNotOnDisk) + SystemReason(error));
        }
    }
}

void WriteExportFile(const fs::path& path, std::string_view content,
                     const std::atomic<bool>* stop) {
    ExportFiles files(stop);
    files.add(path).append(content);
    files.publish();
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    const bool firstExists = stat(a.c_str(), &first) == 0;
    const bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    if (firstExists != secondExists) return false;
    // Neither exists yet: where their links (dangling ones too) lead, made absolute.
    // Absolute first: a relative path with no existing part would stay as it is.
    std::error_code error;
    const fs::path left = fs::weakly_canonical(fs::absolute(followLinks(a).file, error), error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(fs::absolute(followLinks(b).file, error), error);
    return !error && left == right;
}

}  // namespace modal
