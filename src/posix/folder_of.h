// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace modal {

// The folder a file lies in, "." for a bare name: where its temporary and kept copies go.
inline std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace modal
