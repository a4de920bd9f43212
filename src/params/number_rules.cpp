// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/number_rules.h"

#include <charconv>
#include <string>

namespace modal {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

}  // namespace

std::optional<Extended> ParseReal(std::string_view text, char decimalSeparator) {
    std::size_t pos = skipSpaces(text, 0);

    // The grammar is checked here and the number rebuilt with "." so that the
    // conversion never depends on the process locale.
    std::string canonical;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') canonical += '-';
        ++pos;
    }
    bool anyDigit = false;
    bool separatorSeen = false;
    std::string mantissa;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isDigit(c)) {
            mantissa += c;
            anyDigit = true;
        } else if (c == decimalSeparator && !separatorSeen) {
            mantissa += '.';
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (!anyDigit && !separatorSeen) return std::nullopt;
    // A lone separator stands for zero; from_chars needs a digit on one side of it.
    canonical += '0';
    canonical += mantissa;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        std::string exponent = "e";
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) exponent += text[pos++];
        const std::size_t digitsStart = pos;
        while (pos < text.size() && isDigit(text[pos])) exponent += text[pos++];
        if (pos > digitsStart) canonical += exponent;  // the letter alone means exponent 0
    }

    if (skipSpaces(text, pos) != text.size()) return std::nullopt;

    Extended value = 0;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Beyond the extended range (either way) the text does not count as a number.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view original) {
    std::string text(original);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.replace(0, 2, "$");
    }
    std::size_t pos = skipSpaces(text, 0);
    if (pos == text.size()) return std::nullopt;

    if (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X') {
        ++pos;
        if (pos == text.size()) return std::nullopt;
        std::uint64_t value = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = hexDigitValue(text[pos]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFu) return std::nullopt;  // more than eight significant digits
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos])) return std::nullopt;
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace modal
