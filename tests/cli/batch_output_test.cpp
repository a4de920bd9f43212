// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that cannot be written: a full device, a closed descriptor, a pipe whose
// reader has gone. Every command that writes there fails with status 1 and says why on
// standard error, instead of a status 0 with the output lost.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ProcessOutcome;
using modal::testing::RunProcessWithOutput;

enum class Output { FullDevice, Closed, BrokenPipe };

// The descriptor a child gets as standard output; closes what the test opened with it.
class BrokenOutput {
  public:
    explicit BrokenOutput(Output kind) {
        if (kind == Output::FullDevice) {
            descriptor_ = open("/dev/full", O_WRONLY | O_CLOEXEC);
        } else if (kind == Output::BrokenPipe) {
            int ends[2] = {-1, -1};
            if (pipe2(ends, O_CLOEXEC) == 0) {
                close(ends[0]);  // nobody will ever read
                descriptor_ = ends[1];
            }
        }
    }
    ~BrokenOutput() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    BrokenOutput(const BrokenOutput&) = delete;
    BrokenOutput& operator=(const BrokenOutput&) = delete;

    int descriptor() const { return descriptor_; }

  private:
    int descriptor_ = -1;
};

int expectedError(Output kind) {
    switch (kind) {
        case Output::FullDevice:
            return ENOSPC;
        case Output::Closed:
            return EBADF;
        case Output::BrokenPipe:
            return EPIPE;
    }
    return 0;
}

struct OutputCase {
    const char* name;
    std::vector<std::string> arguments;
    Output output;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class BatchBrokenOutput : public BatchCommandLine,
                          public ::testing::WithParamInterface<OutputCase> {};

TEST_P(BatchBrokenOutput, FailsWithStatusOneNamingStandardOutputAndTheReason) {
    const OutputCase& c = GetParam();
    const BrokenOutput output(c.output);
    if (c.output != Output::Closed && output.descriptor() < 0) {
        GTEST_SKIP() << "cannot open the output: " << std::strerror(errno);
    }
    const ProcessOutcome outcome =
        RunProcessWithOutput(MODAL_EXECUTABLE, c.arguments, output.descriptor(), dir_);
    EXPECT_EQ(outcome.signal, 0) << "killed instead of reporting the failed write";
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Ошибка записи в стандартный вывод: " +
                               std::string(std::strerror(expectedError(c.output))) + ".\n");
    // The scan stops at its first line: no export, no temporary left beside it.
    EXPECT_TRUE(fs::is_empty(dir_));
}

const std::vector<std::string> kScan{
    "--batch", "--params", MODAL_EXAMPLE_PARAMS, "--csv", "scan.csv", "--plot", "scan.svg"};
const std::vector<std::string> kTypedDegree{"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--alfa",
                                            "1"};
const std::vector<std::string> kHelp{"--help"};
const std::vector<std::string> kVersion{"--version"};

INSTANTIATE_TEST_SUITE_P(
    Table, BatchBrokenOutput,
    ::testing::Values(OutputCase{"ScanToFullDevice", kScan, Output::FullDevice},
                      OutputCase{"ScanToClosedOutput", kScan, Output::Closed},
                      OutputCase{"ScanToBrokenPipe", kScan, Output::BrokenPipe},
                      OutputCase{"TypedDegreeToFullDevice", kTypedDegree, Output::FullDevice},
                      OutputCase{"TypedDegreeToClosedOutput", kTypedDegree, Output::Closed},
                      OutputCase{"HelpToFullDevice", kHelp, Output::FullDevice},
                      OutputCase{"HelpToClosedOutput", kHelp, Output::Closed},
                      OutputCase{"HelpToBrokenPipe", kHelp, Output::BrokenPipe},
                      OutputCase{"VersionToFullDevice", kVersion, Output::FullDevice},
                      OutputCase{"VersionToClosedOutput", kVersion, Output::Closed},
                      OutputCase{"VersionToBrokenPipe", kVersion, Output::BrokenPipe}),
    [](const auto& info) { return std::string(info.param.name); });

// A standard stream the program was started without is no place for an export: the export
// fails as a write to a closed descriptor would, instead of vanishing into the /dev/null
// that keeps the descriptor's number taken.
TEST_F(BatchCommandLine, ExportToAStandardStreamClosedAtStartFails) {
    for (const std::string target : {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}) {
        const ProcessOutcome outcome = modal::testing::RunProcess(
            "/bin/sh",
            {"-c", "exec \"$0\" \"$@\" 2>&-", MODAL_EXECUTABLE, "--batch", "--params",
             MODAL_EXAMPLE_PARAMS, "--response", "1", "--csv", target},
            "C.UTF-8", dir_);
        EXPECT_EQ(outcome.exitStatus, 1) << target;
        EXPECT_EQ(outcome.out, "") << target;
    }
    // Open, the same stream takes the export.
    const ProcessOutcome open = modal::testing::RunProcess(
        MODAL_EXECUTABLE,
        {"--batch", "--params", MODAL_EXAMPLE_PARAMS, "--response", "1", "--csv", "/dev/stderr"},
        "C.UTF-8", dir_);
    EXPECT_EQ(open.exitStatus, 0);
    EXPECT_EQ(open.err.rfind("t,x,u\n", 0), 0u);
}

// Standard output in a file under a size limit (SIGXFSZ ignored: EFBIG) ends with the last
// line that fit whole, never inside a line or a character.
TEST_F(BatchCommandLine, LogCutByAFileSizeLimitEndsWithAWholeLine) {
    const fs::path log = dir_ / "log.txt";
    const ProcessOutcome outcome =
        modal::testing::RunProcess("/bin/sh",
                                   {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\" > log.txt",
                                    MODAL_EXECUTABLE, "--batch", "--params", MODAL_EXAMPLE_PARAMS},
                                   "C.UTF-8", dir_);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err,
              "Ошибка записи в стандартный вывод: " + std::string(std::strerror(EFBIG)) + ".\n");
    std::ifstream stream(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LT(text.size(), 1025u);
}

}  // namespace
