// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: --refine adds two lines after the scan's summary (before the exact check's),
// the same for any --jobs, marks the refined optimum on --plot, is refused beside --alfa and
// --response, and stops on SIGINT, SIGTERM and SIGHUP like the scan.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/example_text.h"
#include "support/folder_files.h"
#include "support/process_runner.h"

namespace modal::testing {
namespace {

using namespace std::chrono_literals;

const std::string kRefinedLines =
    "Уточненный оптимум: alfa*=1.685495 e=1.859620, alfa**=1.587401 max(u)=2.000000, значит "
    "alfaопт=1.587401\n"
    "Для уточненной степени устойчивости alfaопт=1.587401 Ke=2.00000 b2=0.4405507743 "
    "b1=1.6398816109\n";

// Three degrees of the example with runs of 12 million steps, too fine to settle before
// tfinite (a run that settles ends at once): the refinement's hundred-odd runs take far
// longer than a signal needs to arrive.
const char* const kLongRuns =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=1.5\nalfa2=1.75\nalfastep=0.1\n[Model]\nfactor=200000\ntfinite=30\n";

constexpr auto kEndBound = 60s;

using BatchRefine = BatchCommandLine;

TEST_F(BatchRefine, TheExampleGetsTwoLinesAfterItsSummaryOnAnyNumberOfThreads) {
    for (const char* jobs : {"1", "2", "3", "4"}) {
        const ProcessOutcome outcome =
            run({"--batch", "--params", exampleParams(), "--refine", "--jobs", jobs});
        EXPECT_EQ(outcome.exitStatus, 0) << jobs;
        EXPECT_EQ(outcome.err, "") << jobs;
        EXPECT_EQ(outcome.out, kExampleScanLog + kRefinedLines) << jobs;
    }
}

TEST_F(BatchRefine, TheExactChecksLineFollowsAndStillReportsAtTheScansOptimum) {
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--exact-delay", "--refine"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.out, kExampleScanLog + kRefinedLines + kExampleExactDelayLine + "\n");
}

TEST_F(BatchRefine, ThePlotMarksTheRefinedOptimumAndTheCsvStaysAsItWas) {
    const ProcessOutcome plain =
        run({"--batch", "--params", exampleParams(), "--csv", "plain.csv", "--plot", "plain.svg"});
    const ProcessOutcome refined = run({"--batch", "--params", exampleParams(), "--refine", "--csv",
                                        "refined.csv", "--plot", "refined.svg"});
    ASSERT_EQ(plain.exitStatus, 0);
    ASSERT_EQ(refined.exitStatus, 0);
    EXPECT_EQ(ReadBytes(dir_ / "refined.csv"), ReadBytes(dir_ / "plain.csv"));
    const std::string svg = ReadBytes(dir_ / "refined.svg");
    // The SVG writes a label in runs of one script each: "alfa", then the rest.
    EXPECT_NE(svg.find(">опт уточн.=1.587<"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir_ / "plain.svg").find("уточн."), std::string::npos);
}

TEST_F(BatchRefine, IsRefusedBesideTheOtherCommandsAndWithoutBatch) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string other =
        "modal-synthesis: --refine уточняет оптимум построения графика, а не --alfa или "
        "--response\n";
    const Case cases[] = {
        {{"--batch", "--params", exampleParams(), "--refine", "--alfa", "1.6"}, other},
        {{"--batch", "--params", exampleParams(), "--response", "1.6", "--refine"}, other},
        {{"--refine"}, "modal-synthesis: --refine используется только вместе с --batch\n"},
    };
    for (const Case& refused : cases) {
        const ProcessOutcome outcome = run(refused.arguments);
        EXPECT_EQ(outcome.exitStatus, 2) << refused.message;
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with(refused.message)) << outcome.err;
        EXPECT_NE(outcome.err.find("Использование: modal-synthesis"), std::string::npos);
    }
    const ProcessOutcome help = run({"--help"});
    EXPECT_NE(help.out.find("  --refine "), std::string::npos);
}

TEST_F(BatchRefine, ASignalDuringTheRefinementKeepsTheScansLines) {
    writeParams("long.txt", kLongRuns);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        RunningProcess child(MODAL_EXECUTABLE,
                             {"--batch", "--params", "long.txt", "--refine", "--csv", "scan.csv"},
                             dir_);
        // The refinement begins right after the summary's gains line.
        ASSERT_TRUE(child.waitForOutput(
            "Для оптимальной степени устойчивости alfaопт=1.60000 Ke=2.04800 b2=0.4394531250 "
            "b1=1.6308593750\n",
            kEndBound));
        child.sendSignal(signal);
        const ProcessOutcome outcome = child.finish(kEndBound);
        EXPECT_EQ(outcome.signal, signal) << "exit status " << outcome.exitStatus;
        EXPECT_EQ(outcome.err, "Расчет прерван\n");
        EXPECT_TRUE(outcome.out.ends_with("b1=1.6308593750\n")) << outcome.out;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "scan.csv"));
    }
}

}  // namespace
}  // namespace modal::testing
