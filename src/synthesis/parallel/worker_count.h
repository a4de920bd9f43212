// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

namespace modal {

// Worker threads for `jobs` on `processors`: `jobs` when positive, else every processor;
// never more than the processors. More threads than processors finish no run sooner, and
// hundreds of runnable ones make the first result and a stop wait for each one's turn on a
// processor.
inline int WorkersFor(int jobs, int processors) {
    processors = std::max(processors, 1);
    return jobs > 0 ? std::min(jobs, processors) : processors;
}

}  // namespace modal
