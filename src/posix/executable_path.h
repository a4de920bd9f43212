// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace modal {

// The running executable's own path (from /proc/self/exe), or `fallback` when the
// system cannot tell.
std::filesystem::path ExecutablePath(const std::filesystem::path& fallback);

}  // namespace modal
