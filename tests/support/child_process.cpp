// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace modal::testing {
namespace {

// Starts a program with posix_spawn, sends its output to two files and follows it by process id
// until it is reaped. pointers() makes the null-terminated arrays that the spawn takes; they point
// into the given strings, which must stay alive and unchanged until then. The methods share pid_:
// waitForEnd sets it to -1 on reaping, and from then on no signal goes to a number the system may
// have given to another process. The output files are read as they stand at the call, so wait for
// the end first to get the whole text.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& outputFolder)
    : outPath_(outputFolder / "child.out"), errPath_(outputFolder / "child.err") {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    // An instrumented build's child runs under the test's sanitizer options (suppressions of
    // leaks in the system's libraries), whatever environment the case gives it.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) envp.push_back(std::string(name) + "=" + value);
    }
    // Taken after the last push_back, as a growing vector would move its strings and leave these
    // pointers dangling.
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The test runner may have SIGTERM blocked or ignored; the child must die of it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and the default signal set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(&pid_, argvPointers[0], &actions, &attributes,
                                  argvPointers.data(), envpPointers.data());
    // Released before the error check, so that a failed spawn frees them too.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("posix_spawn failed");
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // The kill comes first, or this blocking wait would last as long as the child does.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Polls every 10 ms. The result is the raw wait status, to be taken apart with WIFEXITED and its
// kin; a call after the child was reaped returns nothing at once.
std::optional<int> ChildProcess::waitForEnd(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

bool ChildProcess::running() const {
    if (pid_ <= 0) return false;
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be reaped, so waitForEnd can still fetch its status. With
    // WNOHANG, si_pid stays 0 while the child has not ended.
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

void ChildProcess::sendSignal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

std::string ChildProcess::standardOutput() const {
    return readFile(outPath_);
}
std::string ChildProcess::standardError() const {
    return readFile(errPath_);
}

}  // namespace modal::testing
