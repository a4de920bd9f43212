#include "params/parameter_file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "posix/file_descriptor.h"

namespace modal {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// Fills `size` bytes at `data` from `descriptor` unless its end comes first: the count
// read, or nothing on a read error.
std::optional<std::size_t> readInto(int descriptor, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor, data + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

// Appends the rest of `descriptor` to `text`; false on a read error. The rest is gathered
// in chunks and joined once: a string grown by doubling would hold its old and new copies
// at once, three times the size at the peak instead of two.
bool appendToEnd(int descriptor, std::string& text) {
    std::vector<std::string> chunks;
    std::size_t total = text.size();
    for (;;) {
        std::string chunk(kChunkSize, '\0');
        const std::optional<std::size_t> count = readInto(descriptor, chunk.data(), kChunkSize);
        if (!count) return false;
        chunk.resize(*count);
        total += *count;
        if (*count > 0) chunks.push_back(std::move(chunk));
        if (*count < kChunkSize) break;
    }
    if (chunks.empty()) return true;
    text.reserve(total);
    for (const std::string& chunk : chunks) text += chunk;
    return true;
}

// A regular file: one allocation of the size it reports, then whatever follows it
// (nothing, unless the file grew or reports no size, as those under /proc do).
std::string readRegular(int descriptor, std::size_t size) {
    std::string text(size, '\0');
    const std::optional<std::size_t> count = readInto(descriptor, text.data(), size);
    if (!count) return {};
    if (*count < size) {
        text.resize(*count);
        return text;
    }
    char next = 0;
    const std::optional<std::size_t> more = readInto(descriptor, &next, 1);
    if (!more) return {};
    if (*more == 0) return text;
    text.push_back(next);
    if (!appendToEnd(descriptor, text)) return {};
    return text;
}

}  // namespace

std::string ReadParameterFileText(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return {};

    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    // What was opened counts, should the path have been replaced since the look above.
    if (!file || ::fstat(file.get(), &info) != 0) return {};
    if (S_ISREG(info.st_mode))
        return readRegular(file.get(), static_cast<std::size_t>(info.st_size));
    std::string text;
    if (!S_ISFIFO(info.st_mode) || !appendToEnd(file.get(), text)) return {};
    return text;
}

}  // namespace modal
