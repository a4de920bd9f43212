// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <string_view>

namespace modal::bench {

// Whether the benchmarks run once only to show that they still build and work
// (MODAL_BENCH_ONCE=1, as ./test.sh runs them), not to measure. The few whose one iteration
// takes many seconds then do the same work on a smaller share: the suite pays seconds for
// the check instead of a minute.
inline bool RunningOnce() {
    const char* value = std::getenv("MODAL_BENCH_ONCE");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace modal::bench
