// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "gui_interface/window_parameter_file_chooser.h"

class QTranslator;

namespace modal {

// Creates the application object and the main window, reading its parameters from
// `parameterFile` at every command, and runs the event loop until the window closes.
// Returns the process exit status. A non-empty `creationProblem` (why the user's parameter
// file could not be made) is shown in a warning box once the window is up.
int RunWindow(int& argc, char** argv, const std::filesystem::path& parameterFile,
              const std::string& creationProblem = {});

// The same when the arguments hold Qt's own options (-platform, -style, -geometry...): the
// application object takes them out of argc/argv first, then `choose` sees the rest.
int RunWindowWithQtOptions(int& argc, char** argv, const WindowParameterFileChooser& choose);

// Loads Qt's Russian texts (qtbase_ru: the standard context menus, dialog buttons and
// messages) into `translator`, whatever the user's locale; false, with a note on standard
// error, when they are not installed (the program then runs with Qt's English texts).
bool LoadRussianQtTexts(QTranslator& translator);

}  // namespace modal
