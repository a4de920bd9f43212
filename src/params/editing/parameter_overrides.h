// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "params/editing/parameter_keys.h"

namespace modal {

// A value given on the command line in place of the file's: the key and its text, read as
// if the file held that text.
struct ParameterOverride {
    const ParameterKey* key = nullptr;
    std::string text;
};

// Parses "SECTION.KEY=VALUE" (names in any letter case, blanks around them ignored, as in
// the file). Gives the override, or the usage error without the program's name: "неизвестный
// параметр SECTION.KEY" for a name the table lacks, or the form's error for a text without "=",
// a name without "." or a value with a line break.
std::variant<ParameterOverride, std::string> ParseParameterOverride(std::string_view argument);

// `text` with each override applied as an edit of the file would apply it; of several
// overrides of one key the first wins, as the first occurrence in a file does.
std::string ApplyParameterOverrides(std::string text, std::span<const ParameterOverride> overrides);

}  // namespace modal
