// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace modal::testing {

struct ProcessOutcome {
    int exitStatus = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
    int signal = 0;  // the signal that ended the child, 0 when it exited
};

// Runs `program` with `arguments` in `workingDirectory`, with the locale variables
// replaced by `locale` (LC_ALL) so that tests do not depend on the caller's.
ProcessOutcome RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::string& locale = "C.UTF-8",
                          const std::filesystem::path& workingDirectory = {});

// True when the C library can load `locale`.
bool LocaleAvailable(const std::string& locale);

// Runs `program` as RunProcess does (locale C.UTF-8), but with standard output on
// `outDescriptor` as it stands (a full device, a pipe nobody reads), or closed when it is
// negative; standard output is then not captured. The child starts with every signal at
// its default action and none blocked, so that SIGPIPE would kill it unless it ignores
// SIGPIPE itself.
ProcessOutcome RunProcessWithOutput(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments, int outDescriptor,
                                    const std::filesystem::path& workingDirectory = {});

// A child left running so that a test can signal it: locale C.UTF-8, standard output a pipe
// read by the test, standard error a file; SIGINT, SIGTERM, SIGHUP and SIGPIPE at their
// default actions (a background job of a shell would inherit SIGINT ignored) except those
// in `ignoredSignals`, and no signal blocked. A child still running at destruction is
// killed with SIGKILL and reaped.
class RunningProcess {
  public:
    RunningProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDirectory = {},
                   const std::vector<int>& ignoredSignals = {});
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    // Reads standard output until it holds `text` or `timeout` has passed; false when the
    // text did not come (the child ended first or is too slow).
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // True while the child has not ended (it is not reaped by this).
    bool running() const;
    void sendSignal(int signal);
    // Reads standard output to its end and reaps the child, for at most `timeout` (then it
    // is killed with SIGKILL).
    ProcessOutcome finish(std::chrono::milliseconds timeout);

  private:
    bool readSome(std::chrono::steady_clock::time_point deadline);

    int pid_ = -1;
    int outPipe_ = -1;
    std::filesystem::path folder_;
    std::filesystem::path errPath_;
    std::string out_;
};

}  // namespace modal::testing
