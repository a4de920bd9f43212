// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/parameter_file_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "params/parameter_file_text.h"
#include "posix/atomic_file.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& path, const std::string& reason) {
    throw ParameterFileWriteError("Не удалось записать файл параметров " + path.string() + ": " +
                                  reason);
}

// The system's reason inside an export's message, which starts with its own words and the
// path.
std::string reasonOf(const ExportError& error, const fs::path& path) {
    const std::string message = error.what();
    const std::string prefix = "Не удалось записать файл " + path.string() + ": ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

}  // namespace

ParameterFileSnapshot TakeParameterFileSnapshot(const fs::path& path) {
    ParameterFileSnapshot snapshot;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return snapshot;
    snapshot.exists = true;
    snapshot.regular = S_ISREG(status.st_mode);
    // A pipe would lose what it holds for the next command, a device might never end.
    if (snapshot.regular) snapshot.text = ReadParameterFileText(path);
    return snapshot;
}

bool ParameterFileChangedSince(const fs::path& path, const ParameterFileSnapshot& opened) {
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists != opened.exists) return true;
    if (!exists) return false;
    if (S_ISREG(status.st_mode) != opened.regular) return true;
    if (!opened.regular) return false;
    if (static_cast<std::size_t>(status.st_size) != opened.text.size()) return true;
    return ReadParameterFileText(path) != opened.text;
}

void WriteParameterFile(const fs::path& path, std::string_view text) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) fail(path, "это папка");
        if (!S_ISREG(status.st_mode)) fail(path, "это не обычный файл");
    } else if (errno != ENOENT) {
        fail(path, std::strerror(errno));
    } else {
        // A dangling link keeps its target's folder; otherwise the file's own folders.
        const fs::path folder = path.parent_path();
        std::error_code error;
        if (!folder.empty() && !fs::is_symlink(path, error)) {
            fs::create_directories(folder, error);
            if (error) fail(path, error.message());
        }
    }
    try {
        WriteExportFile(path, text, nullptr);
    } catch (const ExportError& error) {
        fail(path, reasonOf(error, path));
    }
}

}  // namespace modal
