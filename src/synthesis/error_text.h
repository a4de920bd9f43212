#pragma once

#include <string>

namespace modal {

// Title of every message and error box.
inline constexpr const char* kApplicationTitle = "Модальный метод синтеза";

// The text an error box shows for an exception message: the message with a full stop
// appended when its last character (byte) is above ".".
std::string ErrorBoxText(const std::string& message);

}  // namespace modal
