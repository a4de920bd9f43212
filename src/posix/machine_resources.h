// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace modal {

// The processors this process may run on (its affinity mask; at least one).
int ProcessorsAvailable();

// The machine's physical memory in bytes; 0 when the system cannot tell.
std::uint64_t PhysicalMemory();

}  // namespace modal
