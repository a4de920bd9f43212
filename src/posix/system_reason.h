// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace modal {

// The system's text for `errorNumber` in the language of the user's LC_MESSAGES (the C
// library's own translations), encoded in UTF-8 like the rest of the program's output;
// "причина неизвестна" for 0.
std::string SystemReason(int errorNumber);

// A file name as messages show it. A name without control characters is shown as it is;
// one with them (a newline, a tab, an escape) is shown in double quotes with those
// characters, the backslash and the quote escaped as in C ("a\nb"), so that no name can
// split a message line or pass for another message.
std::string DisplayName(const std::filesystem::path& path);

}  // namespace modal
