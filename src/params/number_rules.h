// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/extended.h"

namespace modal {

// The real-number rule shared by the parameter file and the typed stability degree:
// spaces, an optional sign, digits with at most one `decimalSeparator` (at least one
// digit or the separator), an optional exponent ("e"/"E", optional sign, digits; the
// letter alone means 0), spaces, end. Only the space character counts as blank.
// Returns the nearest extended value, or nothing when the text breaks the rule or its
// value lies beyond the extended range. Never consults the process locale.
std::optional<Extended> ParseReal(std::string_view text, char decimalSeparator);

// The integer rule of the parameter file: a text longer than two characters starting
// with "0x"/"0X" is read as "$..."; then spaces, and either an optional sign directly
// followed by decimal digits within the 32-bit signed range (leading zeros are not
// octal), or "$", "x" or "X" followed by at most eight significant hexadecimal digits
// taken as a 32-bit two's-complement value; nothing may follow, not even a space.
// Returns nothing when the text breaks the rule.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace modal
