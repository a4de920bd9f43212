// SPDX-License-Identifier: GPL-3.0-or-later
// --params end to end: the file named is refused with a message of its own when missing,
// a folder or unreadable, and read whatever kind of readable file it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_command_line.h"
#include "support/batch_fixture.h"
#include "support/fifo_writer.h"
#include "support/process_runner.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::FifoWriter;
using modal::testing::BatchCommandLine;
using modal::testing::ProcessOutcome;
using modal::testing::RunProcess;

const std::string kDefaultsForAlfaOne =
    modal::testing::kDefaultEcho +
    "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000\n";

const std::string kParams = "[Data]\nx1=1\nKu=2\npart=0.5\n[L1P]\na2=1\na1=3\n[Model]\nfactor=20\n";

struct RefusedCase {
    const char* name;
    const char* path;     // inside the test's folder; "." is the folder itself
    bool withoutAccess;   // written there without any permission, read as an unprivileged user
    const char* message;  // before the path
    const char* reason;   // after it
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class BatchParamsRefused : public BatchCommandLine,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BatchParamsRefused, NamesTheCaseWithStatusTwo) {
    const RefusedCase& c = GetParam();
    const fs::path path = dir_ / c.path;
    if (c.withoutAccess) fs::permissions(writeParams(c.path, kParams), fs::perms::none);
    const auto expectRefusal = [&] {
        const ProcessOutcome outcome =
            runAlone({"--batch", "--alfa", "1", "--params", path.string()});
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_EQ(outcome.err, "modal-synthesis: " + std::string(c.message) + path.string() +
                                   c.reason + "\n" + modal::UsageLine() + "\n");
        EXPECT_EQ(outcome.out, "");
    };
    // Copied while root: the unprivileged user may not reach the build tree.
    lonelyExecutable();
    // Root reads anything.
    if (c.withoutAccess) {
        modal::testing::RunAsUnprivileged(expectRefusal);
    } else {
        expectRefusal();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchParamsRefused,
    ::testing::Values(RefusedCase{"Missing", "absent.txt", false,
                                  "файл параметров не найден: ", ""},
                      RefusedCase{"Directory", ".", false, "файл параметров является папкой: ", ""},
                      RefusedCase{"Unreadable", "closed.txt", true,
                                  "файл параметров не читается: ", ": Permission denied"},
                      // A regular file whose every read fails at its start.
                      RefusedCase{"RefusesItsFirstRead", "/proc/self/mem", false,
                                  "файл параметров не читается: ", ": Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Beyond 64 MiB a file is refused by its size, and a pipe as soon as it has given one byte
// more, whatever follows.
TEST_F(BatchCommandLine, ParameterFileBeyondTheBoundIsRefused) {
    constexpr std::size_t kBound = std::size_t{64} << 20;
    const fs::path file = writeParams("large.txt", "");
    fs::resize_file(file, kBound + 1);
    FifoWriter pipe(dir_ / "large.fifo", std::string(kBound + 1, ';'));
    for (const fs::path& path : {file, pipe.path()}) {
        const ProcessOutcome outcome = run({"--batch", "--alfa", "1", "--params", path.string()});
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_EQ(outcome.err, "modal-synthesis: файл параметров слишком велик: " + path.string() +
                                   " (больше 64 МБ)\n" + modal::UsageLine() + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(BatchCommandLine, NullDeviceReadsAsEmpty) {
    const ProcessOutcome outcome = run({"--batch", "--alfa", "1", "--params", "/dev/null"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, kDefaultsForAlfaOne);
}

// A pipe gives what the same text in a regular file gives.
TEST_F(BatchCommandLine, FifoReadsLikeAFile) {
    const ProcessOutcome fromFile =
        run({"--batch", "--alfa", "1", "--params", writeParams("p.txt", kParams).string()});
    ASSERT_EQ(fromFile.exitStatus, 0);
    ASSERT_NE(fromFile.out, kDefaultsForAlfaOne);

    FifoWriter writer(dir_ / "p.fifo", kParams);
    const ProcessOutcome outcome =
        run({"--batch", "--alfa", "1", "--params", writer.path().string()});
    EXPECT_EQ(writer.Finish(), kParams.size());
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, fromFile.out);
}

// Process substitution hands over an anonymous pipe as /dev/fd/N.
TEST_F(BatchCommandLine, ProcessSubstitutionReadsLikeAFile) {
    const ProcessOutcome fromFile =
        run({"--batch", "--alfa", "1", "--params", writeParams("p.txt", kParams).string()});
    ASSERT_EQ(fromFile.exitStatus, 0);

    writeParams("q.txt", kParams);
    const ProcessOutcome outcome = RunProcess(
        "/bin/bash", {"-c", "\"$0\" --batch --alfa 1 --params <(cat q.txt)", MODAL_EXECUTABLE},
        "C.UTF-8", dir_);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, fromFile.out);
}

}  // namespace
