// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/log_line.h"

#include <charconv>
#include <stdexcept>

namespace modal {
namespace {

// Builds log lines from a small printf-like format and a list of typed values. FormatLogLine walks
// the format once, copies plain characters and takes the next value for each conversion except
// "%%", checking its type before appending it. Unknown conversions, wrong types and missing or
// surplus values all end in this one exception.
[[noreturn]] void throwMismatch(std::string_view format) {
    throw std::logic_error("log format does not match its values: " + std::string(format));
}

// Fixed-point text with `decimals` decimals; std::to_chars ignores the locale and
// never switches to an exponent.
void appendFixed(std::string& out, double value, int decimals) {
    // Sign, 309 digits, point and the 20 decimals FormatLogLine allows make 331 characters, so
    // raising that limit means checking this size.
    char buffer[400];  // the largest double has 309 integral digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) throw std::logic_error("log number does not fit");
    out.append(buffer, result.ptr);
}

void appendInteger(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the result needs no check.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string FormatLogLine(std::string_view format, std::initializer_list<LogValue> values) {
    std::string line;
    line.reserve(format.size() + 16 * values.size());
    auto next = values.begin();
    auto takeValue = [&]() -> const LogValue& {
        // Tested before the dereference, as `next` may already be at the end.
        if (next == values.end()) throwMismatch(format);
        return *next++;
    };

    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            line += format[i];
            continue;
        }
        // After a lone "%" at the end, `i` equals the size, every bounds test below fails and the
        // last branch throws.
        ++i;
        if (i < format.size() && format[i] == '%') {
            line += '%';
        } else if (i < format.size() && format[i] == 's') {
            // get_if gives null when the value holds another type; nothing is converted, so a
            // double passed for "%i" is a mismatch too.
            const auto* text = std::get_if<std::string_view>(&takeValue());
            if (!text) throwMismatch(format);
            line += *text;
        } else if (i < format.size() && format[i] == 'c') {
            const auto* character = std::get_if<char>(&takeValue());
            if (!character) throwMismatch(format);
            line += *character;
        } else if (i < format.size() && format[i] == 'i') {
            const auto* integer = std::get_if<std::int32_t>(&takeValue());
            if (!integer) throwMismatch(format);
            appendInteger(line, *integer);
        } else if (i + 2 < format.size() && format[i] == '.') {
            // In "%.3f" `i` stands on the point; the loop reads 3 and leaves `digitsEnd` on the
            // "f".
            int decimals = 0;
            std::size_t digitsEnd = i + 1;
            while (digitsEnd < format.size() && format[digitsEnd] >= '0' &&
                   format[digitsEnd] <= '9') {
                decimals = decimals * 10 + (format[digitsEnd] - '0');
                ++digitsEnd;
            }
            // Rejects "%.f", which has no digits, and digits followed by anything but "f".
            if (digitsEnd == i + 1 || digitsEnd >= format.size() || format[digitsEnd] != 'f' ||
                decimals > 20) {
                throwMismatch(format);
            }
            const auto* real = std::get_if<double>(&takeValue());
            if (!real) throwMismatch(format);
            appendFixed(line, *real, decimals);
            // Leaves `i` on the "f"; the loop's own increment then steps past it.
            i = digitsEnd;
        } else {
            throwMismatch(format);
        }
    }
    if (next != values.end()) throwMismatch(format);
    return line;
}

}  // namespace modal
