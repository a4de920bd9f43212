// SPDX-License-Identifier: GPL-3.0-or-later
// The termination signal handlers of the batch front end: a signal is recorded and asks the
// command to stop instead of ending the process; the actions they replace come back, a
// signal ignored at the start stays ignored, and the program can end by the signal.
#include "cli/batch_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "cli/termination_flag.h"

namespace {

using modal::EndByTerminationSignal;
using modal::TerminationFlag;
using modal::TerminationSignalHandlers;

extern "C" void markerHandler(int) {}

struct SignalCase {
    const char* name;
    int signal;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

// Each test starts with its signal at the default action, whatever the test runner was
// started with, and puts the runner's action back afterwards.
class TerminationSignal : public ::testing::TestWithParam<SignalCase> {
  protected:
    void SetUp() override {
        sigaction(signal(), nullptr, &saved_);
        setAction(SIG_DFL);
        TerminationFlag() = false;
    }
    void TearDown() override {
        sigaction(signal(), &saved_, nullptr);
        TerminationFlag() = false;
    }

    int signal() const { return GetParam().signal; }
    void setAction(void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal(), &action, nullptr);
    }
    void (*currentHandler() const)(int) {
        struct sigaction action {};
        sigaction(signal(), nullptr, &action);
        return action.sa_handler;
    }

  private:
    struct sigaction saved_ {};
};

TEST_P(TerminationSignal, IsRecordedAndAsksToStopInsteadOfEndingTheProcess) {
    const TerminationSignalHandlers handlers;
    EXPECT_FALSE(TerminationFlag());
    EXPECT_EQ(TerminationSignalHandlers::received(), 0);
    raise(signal());
    EXPECT_TRUE(TerminationFlag());
    EXPECT_EQ(TerminationSignalHandlers::received(), signal());
}

TEST_P(TerminationSignal, ReplacedActionComesBack) {
    setAction(markerHandler);
    {
        const TerminationSignalHandlers handlers;
        EXPECT_NE(currentHandler(), &markerHandler);
    }
    EXPECT_EQ(currentHandler(), &markerHandler);
}

TEST_P(TerminationSignal, IgnoredAtTheStartStaysIgnored) {
    setAction(SIG_IGN);
    const TerminationSignalHandlers handlers;
    EXPECT_EQ(currentHandler(), SIG_IGN);
    raise(signal());
    EXPECT_FALSE(TerminationFlag());
}

TEST_P(TerminationSignal, ProgramEndsByTheSignalEvenWhileHandledAndBlocked) {
    EXPECT_EXIT(
        {
            const TerminationSignalHandlers handlers;
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal());
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            EndByTerminationSignal(signal());
        },
        ::testing::KilledBySignal(signal()), "");
}

INSTANTIATE_TEST_SUITE_P(Table, TerminationSignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// The signal that stopped the command is the one the program ends by, not a later one.
TEST(TerminationSignals, FirstSignalIsTheOneKept) {
    struct sigaction savedTerm {
    }, savedInt{};
    sigaction(SIGTERM, nullptr, &savedTerm);
    sigaction(SIGINT, nullptr, &savedInt);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    {
        const TerminationSignalHandlers handlers;
        raise(SIGTERM);
        raise(SIGINT);
        EXPECT_EQ(TerminationSignalHandlers::received(), SIGTERM);
    }
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGINT, &savedInt, nullptr);
    TerminationFlag() = false;
}

}  // namespace
