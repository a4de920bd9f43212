// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_loader/gui_library_places.h"

namespace modal {

// Works on the path text alone and never touches the disk, so neither place has to exist; the
// caller checks.
GuiLibraryPlaces GuiLibraryPlacesFor(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    return {folder / MODAL_GUI_LIBRARY_FILE_NAME,
            (folder / MODAL_GUI_LIBRARY_FROM_BIN / MODAL_GUI_LIBRARY_FILE_NAME).lexically_normal()};
}

}  // namespace modal
