// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file_text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/command_error.h"
#include "params/parameter_file_state.h"
#include "posix/file_descriptor.h"
#include "posix/system_reason.h"
#include "posix/write_all.h"

namespace modal {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

[[noreturn]] void refuse(const std::filesystem::path& path, const ParameterFileCheck& check) {
    throw ParameterFileRefused(ParameterFileProblem(path, check));
}

[[noreturn]] void throwUnreadable(const std::filesystem::path& path, int error) {
    refuse(path, ParameterFileCheck{ParameterFileState::Unreadable, SystemReason(error)});
}

[[noreturn]] void throwTooLarge(const std::filesystem::path& path) {
    refuse(path, ParameterFileCheck{ParameterFileState::TooLarge, {}});
}

// What reading the rest of a file or pipe came to.
enum class ReadEnd { Complete, Failed, TooLarge };

// Waits, a slice at a time so that `stop` ends the wait, until a pipe opened without
// blocking has data or its writers have gone. A FIFO nobody has opened for writing yet
// reports neither, so that this also waits for its first writer.
void waitReadable(int descriptor, const std::atomic<bool>* stop) {
    for (;;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw CommandInterrupted();
        pollfd readable{descriptor, POLLIN, 0};
        if (::poll(&readable, 1, kWaitSliceMs) > 0) return;
    }
}

// Fills `size` bytes at `data` from `descriptor` unless its end comes first: the count
// read, or nothing on a read error (errno says which).
std::optional<std::size_t> readInto(int descriptor, char* data, std::size_t size,
                                    const std::atomic<bool>* stop) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor, data + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waitReadable(descriptor, stop);
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

// Appends the rest of `descriptor` to `text`, stopping as soon as the whole would pass
// kMaxParameterFileSize. The rest is gathered in chunks and joined once: a string grown by
// doubling would hold its old and new copies at once, three times the size at the peak
// instead of two. errno tells a failure.
ReadEnd appendToEnd(int descriptor, std::string& text, const std::atomic<bool>* stop) {
    std::vector<std::string> chunks;
    std::size_t total = text.size();
    for (;;) {
        // One byte beyond the bound is enough to know the file is too large.
        const std::size_t wanted = std::min(kChunkSize, kMaxParameterFileSize + 1 - total);
        std::string chunk(wanted, '\0');
        const std::optional<std::size_t> count = readInto(descriptor, chunk.data(), wanted, stop);
        if (!count) return ReadEnd::Failed;
        chunk.resize(*count);
        total += *count;
        if (total > kMaxParameterFileSize) return ReadEnd::TooLarge;
        if (*count > 0) chunks.push_back(std::move(chunk));
        if (*count < wanted) break;
    }
    if (chunks.empty()) return ReadEnd::Complete;
    text.reserve(total);
    for (std::string& chunk : chunks) {
        text += chunk;
        std::string().swap(chunk);  // freed as soon as copied
    }
    return ReadEnd::Complete;
}

void appendRest(const std::filesystem::path& path, int descriptor, std::string& text,
                const std::atomic<bool>* stop) {
    switch (appendToEnd(descriptor, text, stop)) {
        case ReadEnd::Complete:
            return;
        case ReadEnd::Failed:
            throwUnreadable(path, errno);
        case ReadEnd::TooLarge:
            throwTooLarge(path);
    }
}

// A regular file of at most kMaxParameterFileSize bytes: one allocation of the size it
// reports, then whatever follows it (nothing, unless the file grew or reports no size, as
// those under /proc do).
std::string readRegular(const std::filesystem::path& path, int descriptor, std::size_t size) {
    std::string text(size, '\0');
    const std::optional<std::size_t> count = readInto(descriptor, text.data(), size, nullptr);
    if (!count) throwUnreadable(path, errno);
    if (*count < size) {
        text.resize(*count);
        return text;
    }
    char next = 0;
    const std::optional<std::size_t> more = readInto(descriptor, &next, 1, nullptr);
    if (!more) throwUnreadable(path, errno);
    if (*more == 0) return text;
    if (text.size() == kMaxParameterFileSize) throwTooLarge(path);
    text.push_back(next);
    appendRest(path, descriptor, text, nullptr);
    return text;
}

}  // namespace

std::string ReadParameterFileText(const std::filesystem::path& path,
                                  const std::atomic<bool>* stop) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        // ENOTDIR: a leading part of the path is a file, so nothing is there either.
        if (error == ENOENT || error == ENOTDIR) return {};
        throwUnreadable(path, error);
    }
    if (S_ISDIR(info.st_mode)) refuse(path, ParameterFileCheck{ParameterFileState::Directory, {}});
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return {};

    // Without blocking: a FIFO's open would otherwise wait for a writer beyond any signal.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) throwUnreadable(path, errno);
    // What was opened counts, should the path have been replaced since the look above.
    if (::fstat(file.get(), &info) != 0) throwUnreadable(path, errno);
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uintmax_t>(info.st_size) > kMaxParameterFileSize) throwTooLarge(path);
        return readRegular(path, file.get(), static_cast<std::size_t>(info.st_size));
    }
    std::string text;
    if (!S_ISFIFO(info.st_mode)) return text;
    waitReadable(file.get(), stop);
    appendRest(path, file.get(), text, stop);
    return text;
}

}  // namespace modal
