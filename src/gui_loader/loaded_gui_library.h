// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "gui_interface/gui_library.h"

namespace modal {

// Why the library of the window and the charts cannot be used, in a sentence for the user
// that names its file.
class GuiLibraryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The program's own library of the window and the charts, loaded, with its entry point found
// and its version checked. Its functions stay valid while this object lives; the code stays
// mapped after that too, since Qt's exit handlers run from it.
class LoadedGuiLibrary {
  public:
    // Throws GuiLibraryError when `file` cannot be loaded, has no entry point, or is of
    // another version.
    explicit LoadedGuiLibrary(const std::filesystem::path& file);

    const GuiLibrary& functions() const { return *functions_; }

  private:
    struct Closer {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Closer> handle_;
    const GuiLibrary* functions_ = nullptr;
};

// The running program's library: the first of GuiLibraryPlacesFor(the executable, from
// /proc/self/exe) where a file is. Throws GuiLibraryError (naming both places when neither
// has one).
LoadedGuiLibrary LoadProgramGuiLibrary();

}  // namespace modal
