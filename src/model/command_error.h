// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace modal {

// A command refused because its parameters cannot work (time or alfa that would not
// advance, a delay line without slots). The message is shown to the user as it stands.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Text of an interrupted command, as the batch front end reports it.
inline constexpr const char* kInterruptedText = "Расчет прерван";

// A command stopped at an integration step because its host asked it to (a termination
// signal in the batch front end). Not a failure of the model: the front end decides how
// the program ends.
class CommandInterrupted : public std::runtime_error {
  public:
    CommandInterrupted() : std::runtime_error(kInterruptedText) {}
};

}  // namespace modal
