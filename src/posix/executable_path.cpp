// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/executable_path.h"

#include <system_error>

namespace modal {

// Reads the /proc/self/exe link without throwing; if that fails or yields nothing, makes the
// fallback absolute against the current directory.
std::filesystem::path ExecutablePath(const std::filesystem::path& fallback) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::filesystem::absolute(fallback, error);
    return path;
}

}  // namespace modal
