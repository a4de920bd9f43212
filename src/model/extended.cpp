// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/extended.h"

namespace modal {
namespace {

// Gives each kind of arithmetic fault its message text and turns a value that cannot be stored
// into the matching fault.
const char* messageOf(FloatingPointFault::Kind kind) {
    switch (kind) {
        case FloatingPointFault::Kind::DivisionByZero:
            return "Floating point division by zero";
        case FloatingPointFault::Kind::InvalidOperation:
            return "Invalid floating point operation";
        case FloatingPointFault::Kind::Overflow:
            break;
    }
    // Overflow leaves the switch to end here, so every path returns a text.
    return "Floating point overflow";
}

}  // namespace

FloatingPointFault::FloatingPointFault(Kind kind)
    : std::runtime_error(messageOf(kind)), kind_(kind) {}

namespace detail {

void ThrowStoreFault(Extended value) {
    // A NaN fails the range comparison in StoreSingle and StoreDouble just as a too large value
    // does, so the two are told apart here.
    throw FloatingPointFault(std::isnan(value) ? FloatingPointFault::Kind::InvalidOperation
                                               : FloatingPointFault::Kind::Overflow);
}

}  // namespace detail
}  // namespace modal
