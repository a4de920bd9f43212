// SPDX-License-Identifier: GPL-3.0-or-later
// A batch scan ended by SIGINT, SIGTERM or SIGHUP: it stops, keeps the whole log lines it
// wrote, leaves no export behind, says so on standard error,
// and ends by the signal so that a calling shell sees it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/folder_files.h"
#include "support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using modal::testing::BatchCommandLine;
using modal::testing::FolderEntries;
using modal::testing::ProcessOutcome;
using modal::testing::RunningProcess;

// The shipped example with runs of 400 000 steps over 110 000 stable degrees, none of which
// logs a line: far more work than a test may take, so that only the signal ends it, however
// slow or loaded the machine.
const char* const kLongScan =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
    "[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=1.5\nalfastep=0.00001\n"
    "[Model]\nfactor=20\ntfinite=10000\n";

const std::string kLinesBeforeTheRuns =
    "Расчет будет выполнен для следующих исходных данных:\n"
    "x1=1.000 f0=0.000 Ku=2.000 Kf=0.000 part=0.500 u0=2.000 a2=1.000 a1=3.000\n"
    "Параметры интегрирования:\n"
    "Кратность dt=20 dt=0.0250 сек tfinite=10000.00 сек\n"
    "Выполняю расчет...\n";

// Generous: the bound only turns a hang into a failure.
constexpr auto kEndBound = 60s;

std::vector<std::string> longScanArguments() {
    return {"--batch", "--params", "long.txt", "--csv", "scan.csv", "--plot", "scan.svg"};
}

struct SignalCase {
    const char* name;
    int signal;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class BatchInterrupted : public BatchCommandLine,
                         public ::testing::WithParamInterface<SignalCase> {};

TEST_P(BatchInterrupted, StopsKeepingWholeLinesAndEndsByTheSignal) {
    const int signal = GetParam().signal;
    writeParams("long.txt", kLongScan);
    RunningProcess child(MODAL_EXECUTABLE, longScanArguments(), dir_);
    // The runs have begun once the line is out.
    ASSERT_TRUE(child.waitForOutput("Выполняю расчет...\n", kEndBound));
    ASSERT_TRUE(child.running());

    child.sendSignal(signal);
    const ProcessOutcome outcome = child.finish(kEndBound);

    EXPECT_EQ(outcome.signal, signal) << "exit status " << outcome.exitStatus;
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
    EXPECT_EQ(outcome.out, kLinesBeforeTheRuns);
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"long.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, BatchInterrupted,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// Started with SIGHUP ignored (as nohup starts a program), the scan outlives a hang-up and
// still answers SIGTERM. A hang-up that counted would end it first: a signal that comes
// first is delivered first, and of two pending the lower number (SIGHUP) is.
TEST_F(BatchCommandLine, SignalIgnoredAtStartStaysIgnored) {
    writeParams("long.txt", kLongScan);
    RunningProcess child(MODAL_EXECUTABLE, longScanArguments(), dir_, {SIGHUP});
    ASSERT_TRUE(child.waitForOutput("Выполняю расчет...\n", kEndBound));
    child.sendSignal(SIGHUP);
    child.sendSignal(SIGTERM);
    const ProcessOutcome outcome = child.finish(kEndBound);
    EXPECT_EQ(outcome.signal, SIGTERM);
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
}

}  // namespace
