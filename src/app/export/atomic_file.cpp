/*
 * Writes a file by filling a hidden temporary beside the target and renaming it over the target.
 * The overload for content in memory supplies a stream writer to the general one, and failures in
 * either reach the caller as ExportError.
 */
#include "app/export/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace modal {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw ExportError("Не удалось записать файл " + path.string() + ": " + reason);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<void(const std::filesystem::path&)>& write) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) fail(path, "это папка");
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary lies beside the target so that the rename stays on one file system.
    std::string hiddenName = path.filename().string();
    // "out/plot.svg" becomes "out/.plot.svg.XXXXXX". mkstemp needs the six X at the end and
    // overwrites them in place, so a writer cannot tell the format from the temporary's extension.
    hiddenName.insert(0, 1, '.');
    hiddenName.append(".XXXXXX");
    std::string pattern = (folder / hiddenName).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) fail(path, std::strerror(errno));
    // mkstemp makes the file private; an export gets the permissions of a normal new file.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value goes straight back. A mask of 022
    // gives the file 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    const std::filesystem::path temporary = pattern;
    try {
        write(temporary);
    } catch (const std::exception& writeError) {
        std::filesystem::remove(temporary, error);
        fail(path, writeError.what());
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary);
        fail(path, error.message());
    }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    WriteFileAtomically(path, [content](const std::filesystem::path& temporary) {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes the buffer, so a late write error shows in the stream state tested next.
        file.close();
        if (!file) throw std::runtime_error("ошибка записи");
    });
}

}  // namespace modal
