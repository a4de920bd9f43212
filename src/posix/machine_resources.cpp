// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/machine_resources.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace modal {

// Asks the system for its processor count and memory size, turning a failed query into a plain
// value rather than an error.
int ProcessorsAvailable() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
    // hardware_concurrency() may return 0 when it cannot tell, hence the floor of one.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf() reports failure as -1, which the unsigned casts below would turn into a huge size.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace modal
