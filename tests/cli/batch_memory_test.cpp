// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out during a batch command is named, and the log so far stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/batch_command_line.h"
#include "support/address_space_limit.h"
#include "support/temp_dir.h"

namespace modal {
namespace {

TEST(BatchMemory, AllocationFailureEndsTheCommandWithItsMessage) {
    if (!testing::kAddressSpaceLimitUsable) GTEST_SKIP() << testing::kAddressSpaceLimitUnusable;
    const TempDir dir("batch-memory");
    const std::filesystem::path file = dir.path() / "params.txt";
    // The longest delay line a scan accepts: 40 MB, more than the limit below leaves.
    std::ofstream(file) << "[Model]\nfactor=10000000\n";
    CommandLine options;
    options.batch = true;
    options.params = file;
    std::ostringstream out, err;
    int status = -1;
    {
        const testing::AddressSpaceLimit limit(16 << 20);
        ASSERT_TRUE(limit.active());
        status = RunBatch(options, {}, out, err);
    }
    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(err.str(), "Недостаточно памяти для расчета.\n");
    EXPECT_EQ(out.str(),
              "Расчет будет выполнен для следующих исходных данных:\n"
              "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.100 u0=0.100 a2=0.100 a1=0.100\n"
              "Параметры интегрирования:\n"
              "Кратность dt=10000000 dt=0.0000 сек tfinite=10.00 сек\n");
}

}  // namespace
}  // namespace modal
