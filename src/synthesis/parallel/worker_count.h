// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace modal {

// The processors this process may run on (its affinity mask; at least one).
inline int ProcessorsAvailable() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Worker threads for `jobs` on `processors`: `jobs` when positive, else every processor;
// never more than the processors. More threads than processors finish no run sooner, and
// hundreds of runnable ones make the first result and a stop wait for each one's turn on a
// processor.
inline int WorkersFor(int jobs, int processors) {
    processors = std::max(processors, 1);
    return jobs > 0 ? std::min(jobs, processors) : processors;
}

}  // namespace modal
