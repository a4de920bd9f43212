// SPDX-License-Identifier: GPL-3.0-or-later
// The batch scan's progress line: drawn on a terminal at most ten times a second, erased
// before log lines and at the end, and never written anywhere but to a terminal.
#include "cli/batch_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "support/batch_fixture.h"
#include "support/terminal_runner.h"

namespace modal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What erasing a line of `width` characters writes. (Built by appending: GCC 12 warns
// falsely about "\r" + std::string(n, ' ').)
std::string Erasure(std::size_t width) {
    std::string text = "\r";
    text.append(width, ' ');
    text += '\r';
    return text;
}

// A clock the test moves by hand.
class ProgressLineTest : public ::testing::Test {
  protected:
    ProgressLine::Clock clock() {
        return [this] { return now_; };
    }
    // What the line wrote since the last call.
    std::string written() { return std::exchange(terminal_, {}).str(); }

    std::ostringstream terminal_;
    Clock::time_point now_{};
};

TEST_F(ProgressLineTest, DrawsAtOnceThenAtMostTenTimesASecond) {
    ProgressLine progress(terminal_, true, clock());
    progress.show(1, 0.4f);
    EXPECT_EQ(written(), "\rРасчет: степень 1, alfa=0.400, прошло 0.0 с");
    now_ += 99ms;
    progress.show(2, 0.5f);
    EXPECT_EQ(written(), "");
    now_ += 1ms;
    progress.show(3, 0.6f);
    EXPECT_EQ(written(), "\rРасчет: степень 3, alfa=0.600, прошло 0.1 с");
    now_ += 4100ms;
    progress.show(123, 1.23f);
    EXPECT_EQ(written(), "\rРасчет: степень 123, alfa=1.230, прошло 4.2 с");
}

// A shorter line covers the longer one before it; erasing blanks as many characters as the
// terminal shows (letters, not bytes) and puts the cursor back.
TEST_F(ProgressLineTest, CoversAndErasesWhatItDrew) {
    ProgressLine progress(terminal_, true, clock());
    progress.show(100, 10.0f);
    const std::string longLine = "Расчет: степень 100, alfa=10.000, прошло 0.0 с";
    EXPECT_EQ(written(), "\r" + longLine);
    now_ += 1s;
    progress.show(9, 1.0f);
    EXPECT_EQ(written(), "\rРасчет: степень 9, alfa=1.000, прошло 1.0 с   ");
    progress.erase();
    EXPECT_EQ(written(), Erasure(46));
    progress.erase();
    EXPECT_EQ(written(), "");
}

TEST_F(ProgressLineTest, DestructionErasesAShownLine) {
    {
        ProgressLine progress(terminal_, true, clock());
        progress.show(1, 1.0f);
        written();
    }
    EXPECT_EQ(written(), Erasure(43));
}

TEST_F(ProgressLineTest, DisabledWritesNothing) {
    {
        ProgressLine progress(terminal_, false, clock());
        progress.show(1, 1.0f);
        now_ += 1s;
        progress.show(2, 2.0f);
        progress.erase();
    }
    EXPECT_EQ(written(), "");
}

// A log line never starts in the middle of the progress line on a shared terminal.
TEST_F(ProgressLineTest, HostErasesTheLineBeforeALogLine) {
    std::ostringstream out;
    ProgressLine progress(terminal_, true, clock());
    ProgressBatchHost host(out, progress);
    host.scanProgress(1, 1.0f);
    written();
    host.appendLine("Выполняю расчет...");
    EXPECT_EQ(written(), Erasure(43));
    EXPECT_EQ(out.str(), "Выполняю расчет...\n");
}

TEST(IsTerminalStandardError, NeverAStringStream) {
    std::ostringstream err;
    EXPECT_FALSE(IsTerminalStandardError(err));
}

}  // namespace

namespace testing {
namespace {

// About 770 degrees of 4000 steps: long enough for several redraws.
const char* const kLongScan =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n"
    "[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.002\n"
    "[Model]\nfactor=20\ntfinite=100\n";

class BatchProgress : public BatchCommandLine {};

TEST_F(BatchProgress, TerminalShowsTheLineAndEndsErased) {
    writeParams("long.txt", kLongScan);
    const TerminalOutcome outcome =
        RunWithTerminalStandardError(MODAL_EXECUTABLE, {"--batch", "--params", "long.txt"}, dir_);
    if (!outcome.terminalAvailable) GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(outcome.exitStatus, 0);
    const std::string& shown = outcome.terminal;
    EXPECT_EQ(shown.rfind("\rРасчет: степень 1, alfa=0.400, прошло ", 0), 0u) << shown;
    // Everything drawn is erased last: blanks as wide as the last line, cursor back.
    const std::size_t lastDraw = shown.rfind("\rРасчет: степень ");
    ASSERT_NE(lastDraw, std::string::npos);
    const std::size_t erase = shown.find('\r', lastDraw + 1);
    ASSERT_NE(erase, std::string::npos);
    const std::string lastLine = shown.substr(lastDraw + 1, erase - lastDraw - 1);
    std::size_t width = 0;
    for (const char byte : lastLine) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    EXPECT_EQ(shown.substr(erase), Erasure(width));
    // Standard output is the log as it is without a terminal.
    EXPECT_EQ(outcome.out, run({"--batch", "--params", "long.txt"}).out);
}

TEST_F(BatchProgress, NothingGoesToAFileOrAPipe) {
    writeParams("long.txt", kLongScan);
    const ProcessOutcome outcome = run({"--batch", "--params", "long.txt"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.find("Расчет: степень"), std::string::npos);
}

// An error ends the line first, so that the message starts at the left margin.
TEST_F(BatchProgress, AnErrorComesAfterTheErasedLine) {
    writeParams("stuck.txt",
                "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0\n[Model]\nfactor=20\ntfinite=30\n");
    const TerminalOutcome outcome =
        RunWithTerminalStandardError(MODAL_EXECUTABLE, {"--batch", "--params", "stuck.txt"}, dir_);
    if (!outcome.terminalAvailable) GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(outcome.exitStatus, 1);
    const std::string message = "Степень устойчивости не растет";
    const std::size_t at = outcome.terminal.find(message);
    ASSERT_NE(at, std::string::npos) << outcome.terminal;
    ASSERT_GE(at, 1u);
    EXPECT_EQ(outcome.terminal[at - 1], '\r') << outcome.terminal;
}

}  // namespace
}  // namespace testing
}  // namespace modal
