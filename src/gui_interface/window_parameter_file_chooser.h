// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <variant>

namespace modal {

// Decides, from the arguments after the program name that Qt left, the file the window
// reads, or the exit status of a refusal it has already reported; it sets its second
// argument to why the user's file could not be made, if so.
using WindowParameterFileChooser = std::function<std::variant<std::filesystem::path, int>(
    std::span<const char* const>, std::string&)>;

}  // namespace modal
