// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/system_reason.h"

#include <locale.h>

#include <cstdio>
#include <cstring>

namespace modal {

// Turns error numbers and file names into text fit for a message. The two functions share no
// state: one builds a locale for a single lookup and frees it again, the other scans a name and
// rewrites it only when it holds a control character.
std::string SystemReason(int errorNumber) {
    if (errorNumber == 0) return "причина неизвестна";
    const locale_t messages = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr));
    if (messages == static_cast<locale_t>(nullptr)) return std::strerror(errorNumber);
    // On failure newlocale() leaves `messages` untouched, so it can still serve, in its own
    // encoding.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    const locale_t chosen = utf8 != static_cast<locale_t>(nullptr) ? utf8 : messages;
    // Copied into a string before the locale is freed, as the C library's text may not outlive it.
    std::string reason = strerror_l(errorNumber, chosen);
    freelocale(chosen);  // newlocale took `messages` over when it succeeded
    return reason;
}

std::string DisplayName(const std::filesystem::path& path) {
    const std::string& name = path.native();
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are not control characters here, so UTF-8 letters pass unchanged.
        return byte < 0x20 || byte == 0x7F;
    };
    bool plain = true;
    for (const char c : name) plain = plain && !isControl(c);
    if (plain) return name;
    std::string shown = "\"";
    for (const char c : name) {
        switch (c) {
            case '\n':
                shown += "\\n";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '\r':
                shown += "\\r";
                break;
            case '\\':
                shown += "\\\\";
                break;
            case '"':
                shown += "\\\"";
                break;
            default:
                if (isControl(c)) {
                    char octal[8];
                    // Three digits keep a digit that follows in the name out of the escape: byte
                    // 27 and then "1" give \0331.
                    std::snprintf(octal, sizeof octal, "\\%03o",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    shown += octal;
                } else {
                    shown += c;
                }
        }
    }
    return shown + '"';
}

}  // namespace modal
