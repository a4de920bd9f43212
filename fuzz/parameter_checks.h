// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string_view>

namespace modal::fuzz {

// A broken invariant of the parameter reading, with what was seen.
class InvariantViolation : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Reads `bytes` as a whole parameter file under both decimal separators and checks that
// every value stored is its key's default or the number its text denotes, that only
// floating-point faults end the reading, and that nothing infinite or NaN is stored.
void CheckParameterFile(std::string_view bytes);

// Checks the real-number rule on `bytes` as a single value against the C library's
// conversion and against itself under blanks and the other separator.
void CheckRealRule(std::string_view bytes);

// Checks the integer rule on `bytes` as a single value against the C library's conversion.
void CheckIntegerRule(std::string_view bytes);

// All three checks; throws InvariantViolation.
void CheckAll(std::string_view bytes);

}  // namespace modal::fuzz
