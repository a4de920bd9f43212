#include "posix/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace modal {
namespace {

std::string randomName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = ".modal-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
    return name;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
    file_.close();
    if (!path_.empty()) ::unlink(path_.c_str());
}

int TemporaryFile::create(const std::filesystem::path& folder) {
    constexpr int kAttempts = 100;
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

void TemporaryFile::takePermissions(mode_t mode) {
    // A file system without permissions (FAT) refuses; the export is no worse for it.
    static_cast<void>(::fchmod(file_.get(), mode & 0777));
}

int TemporaryFile::replace(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
}

}  // namespace modal
