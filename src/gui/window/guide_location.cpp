// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/guide_location.h"

#include <system_error>

namespace modal {
namespace {

// How far above the program a build tree's source folder may lie (build/src/app).
constexpr int kBuildTreeDepth = 4;

// With the error_code overload a failed lookup does not throw; it counts as no file.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::filesystem::path> FindUserGuide(const std::filesystem::path& programFolder) {
    const std::filesystem::path installed =
        (programFolder / ".." / "share" / "doc" / "modal-synthesis" / "docs" / "guide.md")
            .lexically_normal();
    if (isFile(installed)) return installed;
    std::filesystem::path folder = programFolder;
    // For /p/build/src/app this tries /p/build/src, /p/build, /p and then the root; a relative
    // path may run out of parents sooner.
    for (int level = 0; level < kBuildTreeDepth && folder.has_parent_path(); ++level) {
        folder = folder.parent_path();
        // Both files are required, so a folder with just a README.md is passed over.
        if (isFile(folder / "README.md") && isFile(folder / "docs" / "guide.md")) {
            return (folder / "README.md").lexically_normal();
        }
    }
    return std::nullopt;
}

}  // namespace modal
