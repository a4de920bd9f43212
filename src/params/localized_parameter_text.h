// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace modal {

// The text of a parameter file written with "." rewritten for a reader whose decimal
// separator is `separator`: in the value of each real key (x1 … alfastep, in its own
// section) that reads as a number with ".", the "." becomes `separator`. Integers, unknown
// keys, comments, blank lines, line ends and everything else stay byte for byte, so the
// file reads back under that separator as the original reads under ".".
std::string LocalizedParameterText(std::string_view text, char separator);

}  // namespace modal
