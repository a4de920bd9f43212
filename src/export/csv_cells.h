// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <string>

namespace modal {

// Appends `value` as "%.9g" would, with "." whatever the locale: nine significant digits
// read a float back to the same bits.
inline void AppendCsvNumber(std::string& out, double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

// Appends a separator and `value`, or only the separator (an empty cell) when the value
// is missing.
inline void AppendCsvCell(std::string& out, bool present, double value) {
    out += ',';
    if (present) AppendCsvNumber(out, value);
}

}  // namespace modal
