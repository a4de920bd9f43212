// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace modal {

// The user's guide for a program in `programFolder`: the installed one
// (<prefix>/share/doc/modal-synthesis/docs/guide.md beside <prefix>/bin), else, for a program
// in a build tree, the README of the source tree above it (the folder that holds README.md
// and docs/guide.md). None when neither exists.
std::optional<std::filesystem::path> FindUserGuide(const std::filesystem::path& programFolder);

}  // namespace modal
