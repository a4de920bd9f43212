// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace modal::testing {

// A child started with exactly the environment given (so that a test decides HOME,
// XDG_CONFIG_HOME and the display), standard input from /dev/null and its standard output
// and error in files under `outputFolder`. A child still running at destruction is killed
// with SIGKILL and reaped.
class ChildProcess {
  public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::filesystem::path& outputFolder);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The wait status once the child has ended, or nothing after `timeout`.
    std::optional<int> waitForEnd(std::chrono::milliseconds timeout);
    // True while the child runs (it is not reaped by this).
    bool running() const;
    void sendSignal(int signal) const;
    // The child's process id while it has not been reaped; -1 after.
    pid_t pid() const { return pid_; }

    std::string standardOutput() const;
    std::string standardError() const;

  private:
    pid_t pid_ = -1;
    std::filesystem::path outPath_;
    std::filesystem::path errPath_;
};

}  // namespace modal::testing
