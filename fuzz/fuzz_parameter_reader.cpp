// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: arbitrary bytes as a whole parameter file and as single values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "parameter_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        modal::fuzz::CheckAll(bytes);
    } catch (const modal::fuzz::InvariantViolation& violation) {
        std::fprintf(stderr, "invariant violated: %s\n", violation.what());
        std::abort();
    }
    return 0;
}
