// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/ini_document.h"

#include <map>
#include <stdexcept>

#include "params/editing/parameter_keys.h"

namespace modal {
namespace {

// Looks up and edits values in an INI text by byte offset, and lists the entries that go unread. A
// walker cuts the text into lines, classifies each and carries the current section along; every
// lookup, insertion and listing starts a new walk from the top. Names found on a walk are views
// into the text, so an edit finishes its walk first and then changes the text using offsets alone.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One line of the text, understood as the reader understands it.
struct Line {
    enum class Kind { Ignored, Header, Key };
    Kind kind = Kind::Ignored;
    std::size_t number = 0;
    std::size_t next = 0;      // offset of the following line (the text's size for the last)
    bool terminated = false;   // ends with "\n"
    // Also true for text that is neither a header nor has "=", though its kind stays Ignored.
    bool content = false;      // neither blank nor a comment
    std::string_view trimmed;  // without line end and blanks
    // "[]" gives an empty name, which is not the same as none.
    std::optional<std::string_view> section;  // Header: the name; none without "]"
    std::string_view key;                     // Key: the name
    std::size_t valueBegin = 0;               // Key: offsets of the value, inside its quotes
    std::size_t valueEnd = 0;
};

// An all-blank input gives an empty view that still points into the text, so an offset can be
// taken from it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Walks the lines from the first (after a byte-order mark), keeping the section they are in.
class LineWalker {
  public:
    explicit LineWalker(std::string_view text) : text_(text) {
        // The mark is skipped, not cut off, so offsets count from the start of the whole text and
        // edits can use them as they are.
        if (text_.starts_with(kByteOrderMark)) position_ = kByteOrderMark.size();
    }

    bool next(Line& line) {
        if (position_ >= text_.size()) return false;
        const std::size_t begin = position_;
        const std::size_t newline = text_.find('\n', begin);
        std::size_t end = newline == std::string_view::npos ? text_.size() : newline;
        // Clears what the previous line left, since the returns below fill only some of the
        // fields.
        line = Line{};
        line.number = ++number_;
        line.terminated = newline != std::string_view::npos;
        line.next = line.terminated ? newline + 1 : text_.size();
        position_ = line.next;
        // The length test keeps an empty first line from reading before the text.
        if (end > begin && text_[end - 1] == '\r') --end;
        line.trimmed = trim(text_.substr(begin, end - begin));
        const std::string_view t = line.trimmed;
        if (t.empty() || t.front() == ';' || t.front() == '#') return true;
        line.content = true;
        if (t.front() == '[') {
            line.kind = Line::Kind::Header;
            const std::size_t close = t.find(']');
            // Whatever follows the first "]" is ignored: "[ab] x" has "]" at 3, and substr(1, 2)
            // gives "ab".
            if (close != std::string_view::npos) line.section = trim(t.substr(1, close - 1));
            current_ = line.section;
            return true;
        }
        const std::size_t equals = t.find('=');
        if (equals == std::string_view::npos) return true;
        line.kind = Line::Kind::Key;
        // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
        line.key = trim(t.substr(0, equals));
        const std::string_view value = trim(t.substr(equals + 1));
        // The view shares the text's memory, so the pointer difference is its offset. For "k="
        // that is the place just after "=", with an empty range.
        std::size_t valueBegin = static_cast<std::size_t>(value.data() - text_.data());
        std::size_t valueEnd = valueBegin + value.size();
        // A lone quote is its own front and back; without the size test the range would end before
        // it begins.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            ++valueBegin;
            --valueEnd;
        }
        line.valueBegin = valueBegin;
        line.valueEnd = valueEnd;
        return true;
    }

    // The section the last line walked belongs to (or opens); none before the first header
    // and after a header without "]".
    const std::optional<std::string_view>& section() const { return current_; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t number_ = 0;
    std::optional<std::string_view> current_;
};

bool inSection(const LineWalker& walker, std::string_view section) {
    return walker.section() && SameIniName(*walker.section(), section);
}

std::string_view lineEndOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r'
               ? std::string_view("\r\n")
               : std::string_view("\n");
}

}  // namespace

// The section is tested at each key, so a key absent from the section's first block is still found
// in a later repeat of it.
std::optional<KeyOccurrence> IniDocument::find(std::string_view section,
                                               std::string_view key) const {
    LineWalker walker(text_);
    for (Line line; walker.next(line);) {
        if (line.kind == Line::Kind::Key && inSection(walker, section) &&
            SameIniName(line.key, key)) {
            return KeyOccurrence{line.number, line.valueBegin, line.valueEnd};
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const std::optional<KeyOccurrence> found = find(section, key);
    if (!found) return std::nullopt;
    return text_.substr(found->valueBegin, found->valueEnd - found->valueBegin);
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view text) {
    // Checked before anything changes, so a refused text leaves the document as it was.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw std::invalid_argument("a value cannot hold a line break");
    }
    if (const std::optional<KeyOccurrence> found = find(section, key)) {
        // An empty value has an empty range, so this inserts: "k=" becomes "k=5".
        text_.replace(found->valueBegin, found->valueEnd - found->valueBegin, text);
        return;
    }
    const std::string lineEnd(lineEndOf(text_));
    const std::string keyLine = std::string(key) + "=" + std::string(text);

    // The first occurrence of the section: after its last line with content.
    LineWalker walker(text_);
    // Starts as the section's header, so a section with no content still gets the key right below
    // it. Blank lines and comments do not move it: in "[a]\nx=1\n\n[b]" the new key goes in at
    // offset 8, before the blank line.
    std::optional<Line> last;
    for (Line line; walker.next(line);) {
        if (line.kind == Line::Kind::Header) {
            // Any header ends the block, even one repeating the same section.
            if (last) break;  // the end of the section's first occurrence
            if (inSection(walker, section)) last = line;
            continue;
        }
        if (last && line.content) last = line;
    }
    if (last) {
        if (last->terminated) {
            text_.insert(last->next, keyLine + lineEnd);
        } else {
            // The last line has no line end, so one goes before the key, and the file still ends
            // without one.
            text_.insert(last->next, lineEnd + keyLine);
        }
        return;
    }
    // No such section: a new one at the end.
    const bool onlyMark = text_ == kByteOrderMark;
    if (!text_.empty() && !onlyMark && text_.back() != '\n') text_ += lineEnd;
    text_.append(1, '[').append(section).append(1, ']').append(lineEnd);
    text_.append(keyLine).append(lineEnd);
}

std::vector<UnreadEntry> IniDocument::unreadEntries() const {
    std::vector<UnreadEntry> entries;
    // Keyed by the table's entry, not by the spelling in the file, so a key written in another
    // letter case or in a repeated section counts as a repeat.
    std::map<const ParameterKey*, std::size_t> firstLines;
    LineWalker walker(text_);
    for (Line line; walker.next(line);) {
        if (line.kind == Line::Kind::Header) {
            if (!line.section || !FindParameterSection(*line.section)) {
                entries.push_back({UnreadEntry::Kind::UnknownSection,
                                   line.number,
                                   std::string(line.section.value_or(line.trimmed)),
                                   {},
                                   0});
            }
            continue;
        }
        // Lines without "=" that are not headers are passed over, not reported.
        if (line.kind != Line::Kind::Key) continue;
        const std::string section(walker.section().value_or(std::string_view()));
        const ParameterKey* known =
            walker.section() ? FindParameterKey(*walker.section(), line.key) : nullptr;
        if (!known) {
            entries.push_back(
                {UnreadEntry::Kind::UnknownKey, line.number, section, std::string(line.key), 0});
            continue;
        }
        const auto [first, inserted] = firstLines.emplace(known, line.number);
        if (!inserted) {
            entries.push_back({UnreadEntry::Kind::RepeatedKey, line.number, section,
                               std::string(line.key), first->second});
        }
    }
    return entries;
}

}  // namespace modal
