// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/error_text.h"

#include <new>

namespace modal {

// Turns messages and exceptions into error box text; the last byte is compared as unsigned, so
// Cyrillic letters in UTF-8, whose bytes are above 0x7F, also get a full stop.
std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

std::string FailureMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return kOutOfMemoryText;
    return error.what();
}

std::string ErrorBoxText(const std::exception& error) {
    return ErrorBoxText(FailureMessage(error));
}

}  // namespace modal
