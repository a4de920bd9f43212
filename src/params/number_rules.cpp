// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/number_rules.h"

#include <algorithm>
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

// Far beyond any power of ten that decides a value: an exponent or digit count that reaches
// it stops growing, so that no length of text can overflow the count.
constexpr std::int64_t kScaleLimit = std::int64_t{1} << 40;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    return std::clamp(a + b, -kScaleLimit, kScaleLimit);
}

// `a` is not negative.
std::int64_t saturatingTimesTen(std::int64_t a) {
    return a > kScaleLimit / 10 ? kScaleLimit : a * 10;
}

// More significant digits than the decimal expansion of any number halfway between two
// neighbouring extended values has (the longest, among the subnormals, has about 11,500):
// digits beyond these can only tip the rounding by whether any of them is non-zero.
constexpr std::size_t kDecidingDigits = 12000;

// The significant digits of a number, kept up to kDecidingDigits; beyond them, only
// whether one was non-zero.
class SignificantDigits {
  public:
    void add(char digit) {
        if (kept_.size() < kDecidingDigits) {
            kept_ += digit;
        } else if (digit != '0') {
            nonZeroDropped_ = true;
        }
    }
    bool empty() const { return kept_.empty(); }
    // The digits for the conversion: a dropped non-zero tail becomes one non-zero digit
    // past the kept ones, which lies on the same side of every rounding boundary.
    std::string forConversion() const { return nonZeroDropped_ ? kept_ + '1' : kept_; }

  private:
    std::string kept_;
    bool nonZeroDropped_ = false;
};

// Beyond this power of ten a non-zero value lies outside the extended range either way;
// the clamp keeps the text handed to the conversion short.
constexpr std::int64_t kScaleBeyondRange = 100000;

// The nearest extended value to (-)0.DIGITS x 10^scale, or nothing beyond the extended
// range: too large, or non-zero but too small to be told from zero.
std::optional<Extended> convert(bool negative, const SignificantDigits& digits,
                                std::int64_t scale) {
    // Built with "." so that the conversion never depends on the process locale.
    std::string canonical = negative ? "-0." : "0.";
    canonical += digits.forConversion();
    canonical += 'e';
    canonical += std::to_string(std::clamp(scale, -kScaleBeyondRange, kScaleBeyondRange));
    Extended value = 0;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Extended> ParseReal(std::string_view text, char decimalSeparator) {
    std::size_t pos = skipSpaces(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // The value is 0.DIGITS x 10^scale: the significant digits from the first non-zero one
    // and the power of ten they stand at. Digits are counted, not copied, so that a text of
    // any length costs no memory of its own.
    SignificantDigits digits;
    bool anyDigit = false;
    bool separatorSeen = false;
    std::int64_t scale = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isDigit(c)) {
            anyDigit = true;
            const bool leadingZero = c == '0' && digits.empty();
            if (leadingZero) {
                if (separatorSeen) scale = saturatingAdd(scale, -1);
                continue;
            }
            digits.add(c);
            if (!separatorSeen) scale = saturatingAdd(scale, 1);
        } else if (c == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (!anyDigit && !separatorSeen) return std::nullopt;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos++] == '-';
        }
        std::int64_t exponent = 0;  // the letter alone means exponent 0
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            exponent = saturatingAdd(saturatingTimesTen(exponent), text[pos] - '0');
        }
        scale = saturatingAdd(scale, negativeExponent ? -exponent : exponent);
    }

    if (skipSpaces(text, pos) != text.size()) return std::nullopt;
    if (digits.empty()) return negative ? -Extended(0) : Extended(0);
    return convert(negative, digits, scale);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    // "0x" stands for "$"; the rest is read in place, however long the text is.
    const bool zeroX = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (zeroX) text.remove_prefix(1);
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
