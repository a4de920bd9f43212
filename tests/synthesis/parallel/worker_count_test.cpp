// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/parallel/worker_count.h"

#include <gtest/gtest.h>

namespace {

// Checks WorkersFor against a table: each row is a test of its own that passes in a job and a
// processor count and compares the result with the expected workers.
struct WorkersCase {
    int jobs;
    int processors;
    int workers;
};

class WorkersForTest : public ::testing::TestWithParam<WorkersCase> {};

TEST_P(WorkersForTest, AsManyAsAskedButNeverMoreThanTheProcessors) {
    const WorkersCase& c = GetParam();
    EXPECT_EQ(modal::WorkersFor(c.jobs, c.processors), c.workers);
}

// Jobs of 0 or below take every processor, so {-1, 3, 3}; a processor count of 0 still gives one
// worker, whatever was asked.
INSTANTIATE_TEST_SUITE_P(Table, WorkersForTest,
                         ::testing::Values(WorkersCase{0, 2, 2}, WorkersCase{1, 2, 1},
                                           WorkersCase{2, 2, 2}, WorkersCase{3, 2, 2},
                                           WorkersCase{256, 2, 2}, WorkersCase{4, 8, 4},
                                           WorkersCase{256, 512, 256}, WorkersCase{0, 0, 1},
                                           WorkersCase{5, 0, 1}, WorkersCase{-1, 3, 3}));

}  // namespace
