// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/parallel/worker_count.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

struct WorkersCase {
    int jobs;
    int processors;
    int workers;
};

class WorkersForTest : public testing::TestWithParam<WorkersCase> {};

TEST_P(WorkersForTest, AsManyAsAskedButNeverMoreThanTheProcessors) {
    const WorkersCase& c = GetParam();
    EXPECT_EQ(modal::WorkersFor(c.jobs, c.processors), c.workers);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkersForTest,
                         testing::Values(WorkersCase{0, 2, 2}, WorkersCase{1, 2, 1},
                                         WorkersCase{2, 2, 2}, WorkersCase{3, 2, 2},
                                         WorkersCase{256, 2, 2}, WorkersCase{4, 8, 4},
                                         WorkersCase{256, 512, 256}, WorkersCase{0, 0, 1},
                                         WorkersCase{5, 0, 1}, WorkersCase{-1, 3, 3}));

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

}  // namespace
