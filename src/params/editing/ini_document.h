// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modal {

// Where a key's value stands in the text: the first occurrence, the one the reader reads.
struct KeyOccurrence {
    std::size_t line = 0;        // counted from 1
    std::size_t valueBegin = 0;  // byte offsets of the value's text, inside any quotes
    std::size_t valueEnd = 0;
};

// Something the file holds that no command reads.
struct UnreadEntry {
    enum class Kind {
        UnknownSection,  // a header of a section the program has no keys in (or without "]")
        UnknownKey,      // a key outside the program's table for its section, or before any section
        RepeatedKey,     // a known key after its first occurrence, which is the one read
    };
    Kind kind;
    std::size_t line;      // counted from 1
    std::string section;   // as written; empty for a key before any section header
    std::string key;       // as written; empty for a section
    std::size_t readLine;  // RepeatedKey: the line of the occurrence that is read
};

// The text of a parameter file, edited so that every byte the edit does not concern stays:
// a UTF-8 byte-order mark, CR LF or LF line ends, comments, blank lines, order, quotes around
// values, unknown keys and sections, repeated keys and sections. Lines are understood exactly
// as IniReader understands them: the section a key belongs to, the letter case of names, the
// blanks around them, comments, headers without "]", and the first occurrence winning.
class IniDocument {
  public:
    explicit IniDocument(std::string text = {}) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    // Gives the text away, leaving the document empty.
    std::string release() && { return std::move(text_); }

    // The first occurrence of `key` in `section` (names in any letter case), if any.
    std::optional<KeyOccurrence> find(std::string_view section, std::string_view key) const;

    // The value the reader gets for `key`: quotes removed, whole; nothing
    // when the key is missing (an empty value is an empty text).
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Makes the reader get `text` for `key`, as if the file held it. Replaces the value's text
    // of the first occurrence (inside its quotes, if it has them); a missing key is added,
    // spelled as given, after the last line with content of the section's first occurrence;
    // a missing section is added at the end of the file. New lines end as the file's first
    // line does. Throws std::invalid_argument for a text with a line break, which no file
    // line can hold.
    void setValue(std::string_view section, std::string_view key, std::string_view text);

    // What the reader never reads, by the program's table of keys, in the order of the lines.
    std::vector<UnreadEntry> unreadEntries() const;

  private:
    std::string text_;
};

}  // namespace modal
