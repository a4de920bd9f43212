// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

namespace modal::testing {

// A float's bit pattern: results compared by it keep -0 apart from +0 and a NaN equal to
// itself.
inline std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

}  // namespace modal::testing
