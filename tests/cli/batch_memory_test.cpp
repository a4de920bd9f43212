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

// A large parameter file is held once: the command needs little more memory than its size.
TEST(BatchMemory, ParameterFileIsHeldOnce) {
    if (!testing::kAddressSpaceLimitUsable) GTEST_SKIP() << testing::kAddressSpaceLimitUnusable;
    const TempDir dir("batch-memory");
    const std::filesystem::path file = dir.path() / "params.txt";
    constexpr std::size_t kSize = std::size_t{40} << 20;
    {
        std::ofstream stream(file);
        stream << "[Data]\nx1=2\n";
        std::string comment(1024, 'c');
        comment.front() = ';';
        comment.back() = '\n';
        for (std::size_t written = 0; written < kSize; written += comment.size()) stream << comment;
    }
    CommandLine options;
    options.batch = true;
    options.params = file;
    options.alfa.emplace(1, '1');  // the degree 1
    std::ostringstream out, err;
    int status = -1;
    {
        // The file and 16 MiB: a second copy of the text would not fit.
        const testing::AddressSpaceLimit limit(kSize + (16 << 20));
        ASSERT_TRUE(limit.active());
        status = RunBatch(options, {}, out, err);
    }
    EXPECT_EQ(status, kExitSuccess) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("x1=2.000"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace modal
