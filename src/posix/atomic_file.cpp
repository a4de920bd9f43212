#include "posix/atomic_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "posix/file_descriptor.h"
#include "posix/temporary_file.h"
#include "posix/write_all.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInterrupted = "работа прервана";

bool stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

void failOn(const fs::path& path, int error, const std::atomic<bool>* stop) {
    if (error == EINTR && stopped(stop)) ThrowExportError(path, kInterrupted);
    if (error != 0) ThrowExportError(path, std::strerror(error));
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// /proc/self/fd/N and the /dev/stdout that leads there name an open descriptor: a file in
// their place would not be the one the descriptor writes to.
bool isDescriptorFolder(const fs::path& folder) {
    struct statfs system {};
    return statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The file `path` finally names after its symbolic links, to be replaced in place of the
// link; `descriptor` tells that a link on the way names an open descriptor.
struct LinkTarget {
    fs::path file;
    bool descriptor = false;
};

LinkTarget followLinks(const fs::path& path, const std::atomic<bool>* stop) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit before ELOOP
    LinkTarget target{path};
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(target.file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
        if (links == kMaxLinks) ThrowExportError(path, std::strerror(ELOOP));
        if (isDescriptorFolder(folderOf(target.file))) target.descriptor = true;
        std::error_code error;
        const fs::path next = fs::read_symlink(target.file, error);
        failOn(path, error.value(), stop);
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

void writeDirectly(const fs::path& path, bool fifo, std::string_view content,
                   const std::atomic<bool>* stop) {
    const int fd = openForWriting(path, fifo, stop);
    if (fd < 0) failOn(path, errno, stop);
    FileDescriptor file(fd);
    failOn(path, WriteAll(file.get(), content, stop), stop);
    failOn(path, file.close(), stop);
}

void replaceAtomically(const fs::path& path, const fs::path& file, const struct stat* replaced,
                       std::string_view content, const std::atomic<bool>* stop) {
    TemporaryFile temporary;
    failOn(path, temporary.create(folderOf(file)), stop);
    if (replaced) temporary.takePermissions(replaced->st_mode);
    failOn(path, WriteAll(temporary.descriptor(), content, stop), stop);
    failOn(path, temporary.close(), stop);
    if (stopped(stop)) ThrowExportError(path, kInterrupted);
    failOn(path, temporary.replace(file), stop);
}

}  // namespace

void ThrowExportError(const fs::path& path, const std::string& reason) {
    throw ExportError("Не удалось записать файл " + path.string() + ": " + reason);
}

void WriteExportFile(const fs::path& path, std::string_view content,
                     const std::atomic<bool>* stop) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) ThrowExportError(path, std::strerror(errno));
    if (exists && S_ISDIR(status.st_mode)) ThrowExportError(path, "это папка");
    const bool regular = !exists || S_ISREG(status.st_mode);
    const LinkTarget target = regular ? followLinks(path, stop) : LinkTarget{path};
    if (!regular || target.descriptor) {
        writeDirectly(path, exists && S_ISFIFO(status.st_mode), content, stop);
    } else {
        replaceAtomically(path, target.file, exists ? &status : nullptr, content, stop);
    }
}

}  // namespace modal
