// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/localized_parameter_text.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "params/number_rules.h"

namespace modal {
namespace {

// Rewrites parameter text whose reals use "." so that they use another decimal separator.
// LocalizedParameterText walks the text line by line and hands each to localizeLine, which either
// updates the current section, changes one character of a listed key's value, or leaves the line
// alone. The section name is carried from line to line, so lines must be processed in file order.
// Everything else, comments and line ends included, is copied unchanged.
struct RealKey {
    std::string_view section;
    std::string_view key;
};

// The keys read as reals; factor and tfinite are integers and never hold a separator.
constexpr std::array<RealKey, 11> kRealKeys{{{"Data", "x1"},
                                             {"Data", "f0"},
                                             {"Data", "Ku"},
                                             {"Data", "Kf"},
                                             {"Data", "part"},
                                             {"Data", "u0"},
                                             {"L1P", "a2"},
                                             {"L1P", "a1"},
                                             {"alfa", "alfa1"},
                                             {"alfa", "alfa2"},
                                             {"alfa", "alfastep"}}};

std::string_view trimmed(std::string_view text) {
    // Carriage return counts as blank because lines are split at LF alone, so in a CR LF file each
    // still ends with CR.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    // The length test must come first: std::equal reads as many characters from b as a holds. The
    // casts are needed because std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isRealKey(std::string_view section, std::string_view key) {
    return std::any_of(kRealKeys.begin(), kRealKeys.end(), [&](const RealKey& real) {
        return sameName(real.section, section) && sameName(real.key, key);
    });
}

// One line without its line break; `section` follows the headers met.
void localizeLine(std::string& line, std::string& section, char separator) {
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == ';' || content.front() == '#') return;
    if (content.front() == '[') {
        const std::size_t close = content.find(']');
        // For "[Data]" close is 5, so four characters from position 1 are taken.
        if (close != std::string_view::npos) section = trimmed(content.substr(1, close - 1));
        return;
    }
    // Searched in the line itself, not in the trimmed content, so that the positions found can be
    // used to edit the line.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    if (!isRealKey(section, trimmed(std::string_view(line).substr(0, equals)))) return;
    const std::size_t point = line.find('.', equals + 1);
    if (point == std::string::npos) return;
    // Only a value that is a number with "." changes: anything else reads the same either way.
    std::string_view value = trimmed(std::string_view(line).substr(equals + 1));
    // Quotes are taken off only for the number check; the line keeps them.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!ParseReal(value, '.')) return;
    // One character replaces another, so blanks, quotes and a final CR stay in place: with ",",
    // "x1 = 0.25" has its point at 6 and becomes "x1 = 0,25".
    line[point] = separator;
}

}  // namespace

std::string LocalizedParameterText(std::string_view text, char separator) {
    if (separator == '.') return std::string(text);
    std::string result;
    // The result is exactly as long as the input, so this one reservation is enough.
    result.reserve(text.size());
    // Empty until the first header, and no listed key has an empty section, so earlier lines stay
    // unchanged.
    std::string section;
    // A byte-order mark before the first header must not hide it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        result += kByteOrderMark;
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end;
        std::string line(text.substr(0, length));
        localizeLine(line, section, separator);
        result += line;
        // A last line without LF ends here, so none is added. Text that ends in LF leaves the loop
        // by becoming empty below.
        if (end == std::string_view::npos) break;
        result += '\n';
        text.remove_prefix(length + 1);
    }
    return result;
}

}  // namespace modal
