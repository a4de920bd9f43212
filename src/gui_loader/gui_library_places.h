// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace modal {

// Where a program looks for its own library of the window and the charts, both fixed by the
// executable's own path: beside it, as a build tree has it, and in the private library
// folder an installation puts it in (…/lib/<multiarch>/modal-synthesis beside …/bin). Never
// the current folder or a path from the environment, which could bring in foreign code.
struct GuiLibraryPlaces {
    std::filesystem::path beside;
    std::filesystem::path installed;
};

// The places for the executable at `executable` (an absolute path).
GuiLibraryPlaces GuiLibraryPlacesFor(const std::filesystem::path& executable);

}  // namespace modal
