// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace modal {

// Title of every message and error box.
inline constexpr const char* kApplicationTitle = "Модальный метод синтеза";

// The text an error box shows for an exception message: the message with a full stop
// appended when its last character (byte) is above ".".
std::string ErrorBoxText(const std::string& message);

// Shown when memory runs out anywhere in a command (std::bad_alloc says nothing useful).
inline constexpr const char* kOutOfMemoryText = "Недостаточно памяти для расчета";

// The message a failed command reports: the exception's own, or kOutOfMemoryText for an
// allocation failure.
std::string FailureMessage(const std::exception& error);

// The error box text for a failed command: ErrorBoxText of its FailureMessage.
std::string ErrorBoxText(const std::exception& error);

}  // namespace modal
