#pragma once

#include <filesystem>

namespace modal {

// Creates the application object and the main window, reading its parameters from
// `parameterFile` at every command, and runs the event loop until the window closes.
// Returns the process exit status.
int RunWindow(int& argc, char** argv, const std::filesystem::path& parameterFile);

}  // namespace modal
