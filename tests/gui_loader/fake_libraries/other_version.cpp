// SPDX-License-Identifier: GPL-3.0-or-later
// The program's library as a later build would make it: the entry point is there, of another
// version, and the table holds nothing the program may call.
#include "gui_interface/gui_library.h"

extern "C" __attribute__((visibility("default"))) const modal::GuiLibrary* modal_gui_library() {
    static constexpr modal::GuiLibrary kFunctions{modal::kGuiLibraryVersion + 1};
    return &kFunctions;
}
