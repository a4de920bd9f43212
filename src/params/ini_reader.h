// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace modal {

// A parameter file in INI form, read whole at construction. Section and key names
// compare case-insensitively; blanks around names, "=" and values are ignored; lines
// starting with ";" or "#" are comments; a UTF-8 byte-order mark and CR LF line ends are
// accepted; quotes around a value are removed; the first occurrence of a key wins.
//
// Only the file's text is kept: each look-up walks it anew, so memory stays at the size
// of the file however many lines it holds, and a few look-ups stay linear in that size.
class IniReader {
  public:
    // Reads `path` (see ReadParameterFileText, which also says what it throws). A missing
    // path or a device gives an empty reader.
    explicit IniReader(const std::filesystem::path& path, const std::atomic<bool>* stop = nullptr);
    // Parses `text` as the file's contents.
    static IniReader fromText(std::string_view text);
    // The same without a copy: `text` must outlive the reader.
    static IniReader borrowing(std::string_view text);

    // The value of `key` in `section`, whole however long it is (a number is decided by
    // the value its whole text denotes); empty when the section or the key is missing or
    // the value is empty. Valid while the reader lives.
    std::string_view ReadString(std::string_view section, std::string_view key) const;

  private:
    IniReader() = default;

    // A text of the reader's own lives on the heap, so that moving the reader leaves `text_`
    // valid.
    std::unique_ptr<const std::string> owned_;
    std::string_view text_;
};

}  // namespace modal
