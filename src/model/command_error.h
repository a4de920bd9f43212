#pragma once

#include <stdexcept>

namespace modal {

// A command refused because its parameters cannot work (time or alfa that would not
// advance, a delay line without slots). The message is shown to the user as it stands.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace modal
