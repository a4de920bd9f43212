// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/machine_resources.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

namespace {

// A process limited to one processor (taskset) gets one worker, whatever the machine has.
TEST(ProcessorsAvailable, FollowsTheAffinityMask) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(modal::ProcessorsAvailable(), CPU_COUNT(&before));
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // The mask is this thread's own: set and read back on the same thread.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int seen = modal::ProcessorsAvailable();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(seen, 1);
}

// Linux always knows its pages: the memory is their number times their size.
TEST(PhysicalMemory, IsThePagesTimesTheirSize) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    ASSERT_GT(pages, 0);
    ASSERT_GT(pageSize, 0);
    EXPECT_EQ(modal::PhysicalMemory(),
              static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

}  // namespace
