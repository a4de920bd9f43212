// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/parameter_file_warnings.h"

#include <cstdio>

#include "params/editing/parameter_keys.h"

namespace modal {
namespace {

// Builds the warning texts for a parameter file from its parsed document. ParameterFileWarnings
// turns the unread entries of one kind into messages in the order they come, then lets
// HoldsKnownKey look the program's keys up in the document to decide whether a closing line is
// due. Names taken from the file have their control bytes escaped on the way into a message.
std::string printable(const std::string& name) {
    std::string shown;
    for (const char c : name) {
        // Where char is signed, the bytes of UTF-8 Cyrillic are negative and would pass the test
        // below 0x20; as unsigned they are 0x80 or more and stay unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, "x", two hex digits and the closing null: a tab becomes
            // \x09.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

bool HoldsKnownKey(const IniDocument& document) {
    for (const ParameterKey& key : ParameterKeys()) {
        if (document.find(key.section, key.key)) return true;
    }
    return false;
}

std::string UnknownKeyWarning(const std::string& path, const UnreadEntry& entry) {
    return "modal-synthesis: " + path + ":" + std::to_string(entry.line) + ": неизвестный ключ " +
           printable(entry.key) + " в разделе [" + printable(entry.section) + "]";
}

std::string NoKnownKeyWarning(const std::string& path) {
    return "modal-synthesis: в файле параметров " + path +
           " не найдено ни одного известного ключа: все значения по умолчанию";
}

std::vector<std::string> ParameterFileWarnings(const std::string& path,
                                               const IniDocument& document) {
    std::vector<std::string> lines;
    for (const UnreadEntry& entry : document.unreadEntries()) {
        if (entry.kind != UnreadEntry::Kind::UnknownKey) continue;
        lines.push_back(UnknownKeyWarning(path, entry));
    }
    // Independent of the loop above: a file with nothing but unknown keys gets their lines and
    // this one too.
    if (!HoldsKnownKey(document)) {
        lines.push_back(NoKnownKeyWarning(path));
    }
    return lines;
}

}  // namespace modal
