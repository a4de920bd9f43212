// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameter_checks.h"

#include <locale.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "log/log_sink.h"
#include "model/extended.h"
#include "params/ini_reader.h"
#include "params/load_parameters.h"
#include "params/number_rules.h"

namespace modal::fuzz {
namespace {

// Cross-checks the parameter parsers against independent readings of the same bytes. Each public
// check parses its input, then compares the result with the C library's reading, with the result
// for a slightly altered text, or with a value recomputed from the file's own strings. Every
// mismatch goes through this function, which throws InvariantViolation with up to 200 bytes of the
// input, so the first failure ends the run. Rejected input is not an error in itself: most rules
// bind only values the parser accepted.
void require(bool condition, const std::string& what, std::string_view input) {
    if (!condition) {
        throw InvariantViolation(what + " [input: " + std::string(input.substr(0, 200)) + "]");
    }
}

// Two rejections count as equal. The sign bit is compared as well because -0 == +0 would otherwise
// hide a lost minus sign.
bool sameValue(const std::optional<Extended>& a, const std::optional<Extended>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b && std::signbit(*a) == std::signbit(*b);
}

// Concatenation by append: GCC 12 warns falsely (-Wrestrict) on operator+ of a literal.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Created on first use and kept for the life of the process, so strtold_l reads '.' as the decimal
// point whatever locale the process has set.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Drops the text and keeps only the count, which CheckParameterFile reconciles with the warnings
// it expects.
class CountingSink : public LogSink {
  public:
    void appendLine(const std::string&) override { ++lines; }
    int lines = 0;
};

// The C library's reading of an accepted text, rebuilt in its own grammar.
void compareWithCLibrary(std::string_view text, char separator, Extended parsed) {
    std::string number(trimSpaces(text));
    std::replace(number.begin(), number.end(), separator, '.');
    const std::size_t e = number.find_first_of("eE");
    std::string mantissa = number.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : number.substr(e + 1);
    // An exponent mark with no digits after it means exponent zero: "1,5e+" under ',' becomes
    // "1.5e0". Left bare, the mark would stop strtold_l early and fail the end check below.
    if (exponent.empty() || exponent == "+" || exponent == "-") exponent.assign(1, '0');
    // Texts such as "." or "e5" have no digits for strtold_l to convert, so they are settled here,
    // before the rebuilt number is made.
    if (std::none_of(mantissa.begin(), mantissa.end(), isDigit)) {
        require(parsed == 0, "a mantissa without digits must read as zero", text);
        return;
    }
    const std::string rebuilt = mantissa + "e" + exponent;
    char* end = nullptr;
    const long double expected = strtold_l(rebuilt.c_str(), &end, cLocale());
    require(end == rebuilt.c_str() + rebuilt.size(), "the C library rejects an accepted number",
            text);
    require(expected == parsed, "the value differs from the C library's", text);
}

// Spaces, an optional sign and up to 30 digits, spaces: always a number.
bool plainInteger(std::string_view text) {
    text = trimSpaces(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && text.size() <= 30 && std::all_of(text.begin(), text.end(), isDigit);
}

// Only spaces may surround a number. Accepted text must be finite and match the C library; for
// rejected text the one claim is that it was not a plain integer.
void checkRealUnder(std::string_view text, char separator) {
    const std::optional<Extended> parsed = ParseReal(text, separator);
    const std::string padded = joined(" ", text, "  ");
    require(sameValue(parsed, ParseReal(padded, separator)), "spaces around change the value",
            text);
    require(!ParseReal(joined("\t", text), separator), "a tab counts as a blank", text);
    if (parsed) {
        require(std::isfinite(*parsed), "a number is not finite", text);
        compareWithCLibrary(text, separator, *parsed);
    } else {
        require(!plainInteger(text), "a plain integer is rejected", text);
    }
}

}  // namespace

void CheckRealRule(std::string_view text) {
    checkRealUnder(text, '.');
    checkRealUnder(text, ',');
    if (text.find_first_of(".,") == std::string_view::npos) {
        require(sameValue(ParseReal(text, '.'), ParseReal(text, ',')),
                "a text without separators depends on the separator", text);
    } else if (text.find(',') == std::string_view::npos) {
        // Reached only by texts with a '.' and no ',', so the swap is unambiguous: "1.5" under '.'
        // must equal "1,5" under ','.
        std::string swapped(text);
        std::replace(swapped.begin(), swapped.end(), '.', ',');
        require(sameValue(ParseReal(text, '.'), ParseReal(swapped, ',')),
                "the same number reads differently under the other separator", text);
    }
}

// Spaces are allowed before an integer but not after it. Accepted values are then recomputed with
// strtoull or strtoll.
void CheckIntegerRule(std::string_view text) {
    const std::optional<std::int32_t> parsed = ParseInteger(text);
    require(!ParseInteger(joined(text, " ")), "a trailing space is accepted", text);
    // Looks at the very first character, so " 0x1F" does not qualify. If the parser accepted that
    // text, strtoll would stop at the 'x' and the last check would fail.
    const bool hexPrefix = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!hexPrefix) {
        require(ParseInteger(joined(" ", text)) == parsed, "a leading space changes the value",
                text);
    }
    if (!parsed) return;

    std::string body(text);
    if (hexPrefix) {
        // Turns "0x1F" into "$1F", so that every hexadecimal form has a one-character prefix to
        // skip.
        body.erase(0, 1);
        body[0] = '$';
    }
    body.erase(0, body.find_first_not_of(' '));
    char* end = nullptr;
    if (body[0] == '$' || body[0] == 'x' || body[0] == 'X') {
        const unsigned long long value = std::strtoull(body.c_str() + 1, &end, 16);
        require(value <= 0xFFFFFFFFull, "a hexadecimal value beyond 32 bits", text);
        // Hexadecimal covers the full 32-bit pattern, so "$FFFFFFFF" must read as -1.
        require(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)) == *parsed,
                "the hexadecimal value differs from the C library's", text);
    } else {
        // Parsed in 64 bits, so an accepted "2147483648" cannot match any 32-bit result and is
        // reported.
        const long long value = std::strtoll(body.c_str(), &end, 10);
        require(value == *parsed, "the decimal value differs from the C library's", text);
    }
    // Compares with the full length, so trailing characters or an embedded NUL in an accepted text
    // are caught.
    require(end == body.c_str() + body.size(), "the C library stops early", text);
}

// Loads the same file once per separator, with a fresh state and log each time. A load that faults
// must not have logged anything, and its remaining checks are skipped.
void CheckParameterFile(std::string_view bytes) {
    const IniReader file = IniReader::fromText(bytes);
    for (const char separator : {'.', ','}) {
        ModelParameters state;
        CountingSink log;
        try {
            LoadParameters(state, file, separator, log);
        } catch (const FloatingPointFault&) {
            require(log.lines == 0, "an echo line before a fault", bytes);
            continue;
        }
        // A value that is a number only with the other separator gets a warning line.
        const char other = separator == '.' ? ',' : '.';
        int warnings = 0;
        // Works out what the field should hold: the number in the text, or kDefaultReal when it is
        // missing, empty or unreadable. Text readable only with the other separator, such as "0,5"
        // under '.', also adds an expected warning.
        const auto expectReal = [&](const char* section, const char* key, float stored) {
            const std::string text(file.ReadString(section, key));
            float expected = static_cast<float>(kDefaultReal);
            if (const auto parsed = text.empty() ? std::nullopt : ParseReal(text, separator)) {
                // Narrows through double before float; going straight to float could round
                // differently and break the bit comparison below.
                expected = static_cast<float>(static_cast<double>(*parsed));
            } else if (!text.empty() && ParseReal(text, other)) {
                ++warnings;
            }
            require(std::isfinite(stored), std::string(key) + " stored is not finite", bytes);
            require(std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(expected),
                    std::string(key) + " is neither its default nor its text's number", bytes);
        };
        expectReal("Data", "x1", state.x1);
        expectReal("Data", "f0", state.f0);
        expectReal("Data", "Ku", state.Ku);
        expectReal("Data", "Kf", state.Kf);
        expectReal("Data", "part", state.part);
        expectReal("Data", "u0", state.u0);
        expectReal("L1P", "a2", state.a2);
        expectReal("L1P", "a1", state.a1);
        expectReal("alfa", "alfa1", state.alfa1);
        expectReal("alfa", "alfa2", state.alfa2);
        expectReal("alfa", "alfastep", state.alfastep);
        // Must follow all the expectReal calls, since they build up the warning count added to the
        // four echo lines.
        require(log.lines == 4 + warnings, "not the echo and one warning per misread value", bytes);

        const auto integer = [&](const char* key) {
            return ParseInteger(file.ReadString("Model", key)).value_or(kDefaultInteger);
        };
        require(state.factor == integer("factor"), "factor is not what its text says", bytes);
        // The expected integer gets the same cast to float, so large values that round, such as
        // 16777217, still compare equal.
        require(state.tfinite == static_cast<float>(integer("tfinite")),
                "tfinite is not what its text says", bytes);
        require(std::isfinite(state.dt), "dt is not finite", bytes);
    }
}

void CheckAll(std::string_view bytes) {
    CheckParameterFile(bytes);
    CheckRealRule(bytes);
    CheckIntegerRule(bytes);
}

}  // namespace modal::fuzz
