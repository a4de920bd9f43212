// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace modal {

// Every model expression is evaluated in x87 extended precision (64-bit significand,
// round to nearest) from single-precision operands and rounded once when it is stored.
// Reproducing the reference numbers to the bit depends on this.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the model needs x87 extended precision: build with g++ on x86-64");

// A division by zero, an invalid operation or an overflow in the model's arithmetic.
// Ends the running command; values stored before the fault keep their new contents.
class FloatingPointFault : public std::runtime_error {
  public:
    enum class Kind { DivisionByZero, InvalidOperation, Overflow };
    explicit FloatingPointFault(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

namespace detail {
// Smallest magnitudes that round to infinity when stored (half an ulp above the maximum).
inline constexpr Extended kSingleOverflow = 0x1.ffffffp127L;
inline constexpr Extended kDoubleOverflow = 0x1.fffffffffffff8p1023L;
[[noreturn]] void ThrowStoreFault(Extended value);
}  // namespace detail

// Rounds an extended value once to single precision, as a store does. A result beyond
// the single-precision range raises the overflow fault instead of becoming infinite;
// underflow is silent.
inline float StoreSingle(Extended value) {
    if (!(std::fabs(value) < detail::kSingleOverflow)) detail::ThrowStoreFault(value);
    return static_cast<float>(value);
}

// Rounds an extended value once to double precision, with the same fault rule.
inline double StoreDouble(Extended value) {
    if (!(std::fabs(value) < detail::kDoubleOverflow)) detail::ThrowStoreFault(value);
    return static_cast<double>(value);
}

// Extended division that faults instead of producing an infinity or a NaN:
// x / 0 is a division by zero, 0 / 0 an invalid operation.
inline Extended Divide(Extended numerator, Extended denominator) {
    if (denominator == 0) {
        throw FloatingPointFault(numerator == 0 || std::isnan(numerator)
                                     ? FloatingPointFault::Kind::InvalidOperation
                                     : FloatingPointFault::Kind::DivisionByZero);
    }
    return numerator / denominator;
}

}  // namespace modal
