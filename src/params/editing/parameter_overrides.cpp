// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/parameter_overrides.h"

#include <set>

#include "params/editing/ini_document.h"

namespace modal {
namespace {

// Turns command-line overrides into edits of the parameter text. ParseParameterOverride resolves
// each argument to an entry of the key table or an error message, and ApplyParameterOverrides
// writes the accepted values into a document made from the text and releases the result.
std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::variant<ParameterOverride, std::string> ParseParameterOverride(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    // The dot is sought only before "=", so one in the value does not count: "L1P.a2=0.5" splits
    // into L1P, a2 and 0.5. Without "=" the whole argument is searched.
    const std::size_t dot = argument.substr(0, equals).find('.');
    // "x1=2" names no section: the form is wrong, not the key, which may well be known.
    if (equals == std::string_view::npos || dot == std::string_view::npos) {
        return "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не " + std::string(argument);
    }
    const std::string_view name = argument.substr(0, equals);
    const std::string_view value = argument.substr(equals + 1);
    const ParameterKey* key =
        FindParameterKey(trimBlanks(name.substr(0, dot)), trimBlanks(name.substr(dot + 1)));
    if (!key) return "неизвестный параметр " + std::string(name);
    // In a line-based file the text after a line break would be read as a line of its own, such as
    // another key or a header.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return "значение --set " + std::string(name) + " не может содержать перевод строки";
    }
    return ParameterOverride{key, std::string(value)};
}

std::string ApplyParameterOverrides(std::string text,
                                    std::span<const ParameterOverride> overrides) {
    IniDocument document(std::move(text));
    std::set<const ParameterKey*> done;
    for (const ParameterOverride& entry : overrides) {
        // Comparing addresses is enough, since the parser takes them from one table: Data.x1 and
        // DATA.X1 give the same pointer, and the second is skipped.
        if (!done.insert(entry.key).second) continue;
        document.setValue(entry.key->section, entry.key->key, entry.text);
    }
    return std::move(document).release();
}

}  // namespace modal
