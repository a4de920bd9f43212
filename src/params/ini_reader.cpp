// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/ini_reader.h"

#include <system_error>

#include "params/parameter_file_text.h"

namespace modal {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// Takes the first line off `text`: without its line end (LF or CR LF) and blanks.
std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return trimBlanks(line);
}

// Drops the lines of `text` up to the next one whose first character other than a blank
// is "[", or all of them. `text` starts a line. Searching for "[" rather than walking the
// lines makes the sections not looked for cost little.
void skipToHeader(std::string_view& text) {
    for (std::size_t bracket = text.find('['); bracket != std::string_view::npos;
         bracket = text.find('[', bracket + 1)) {
        std::size_t lineStart = bracket;
        while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) {
            --lineStart;
        }
        if (lineStart == 0 || text[lineStart - 1] == '\n') {
            text.remove_prefix(lineStart);
            return;
        }
    }
    text = {};
}

// For a "[name]" line: whether it opens `section`. A line without "]" opens no section,
// so the lines after it belong to none until the next header.
bool opensSection(std::string_view header, std::string_view section) {
    const std::size_t close = header.find(']');
    return close != std::string_view::npos &&
           equalIgnoringCase(trimBlanks(header.substr(1, close - 1)), section);
}

}  // namespace

IniReader::IniReader(const std::filesystem::path& path, const std::atomic<bool>* stop)
    : owned_(std::make_unique<const std::string>(ReadParameterFileText(path, stop))),
      text_(*owned_) {}

IniReader IniReader::fromText(std::string_view text) {
    IniReader reader;
    reader.owned_ = std::make_unique<const std::string>(text);
    reader.text_ = *reader.owned_;
    return reader;
}

IniReader IniReader::borrowing(std::string_view text) {
    IniReader reader;
    reader.text_ = text;
    return reader;
}

std::string_view IniReader::ReadString(std::string_view section, std::string_view key) const {
    std::string_view text = withoutByteOrderMark(text_);
    bool inSection = false;  // lines before any header belong to no section
    while (!text.empty()) {
        if (!inSection) skipToHeader(text);
        if (text.empty()) break;
        const std::string_view line = takeLine(text);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            inSection = opensSection(line, section);
            continue;
        }
        if (!inSection) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos ||
            !equalIgnoringCase(trimBlanks(line.substr(0, equals)), key)) {
            continue;
        }
        return unquote(trimBlanks(line.substr(equals + 1)));
    }
    return {};
}

}  // namespace modal
