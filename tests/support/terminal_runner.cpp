// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/terminal_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace modal::testing {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    // A negative value owns nothing, so the result of a failed open can be stored here as it is
    // and the destructor skips it.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Reads what is waiting on `fd` for up to `timeout`; false when nothing came.
bool readSome(int fd, std::string& into, int timeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    // With a timeout of 0 this only asks whether bytes are waiting. An interrupted poll returns -1
    // and counts as nothing read, so callers must not take false for the end of the stream.
    if (poll(&ready, 1, timeoutMs) <= 0 || (ready.revents & POLLIN) == 0) return false;
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
}

}  // namespace

TerminalOutcome RunWithTerminalStandardError(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments,
                                             const std::filesystem::path& workingDirectory) {
    TerminalOutcome outcome;
    Descriptor master{posix_openpt(O_RDWR | O_NOCTTY)};
    // Returning before terminalAvailable is set tells the caller that no terminal could be had, as
    // opposed to a program that failed.
    if (master.fd < 0 || grantpt(master.fd) != 0 || unlockpt(master.fd) != 0) return outcome;
    const char* slaveName = ptsname(master.fd);
    if (slaveName == nullptr) return outcome;
    // The test keeps the terminal's other end open too, so that reading never sees it hang up.
    Descriptor slave{open(slaveName, O_RDWR | O_NOCTTY)};
    if (slave.fd < 0) return outcome;
    termios raw{};
    if (tcgetattr(slave.fd, &raw) != 0) return outcome;
    cfmakeraw(&raw);
    // Set before fork, so the child's very first byte already passes through without "\n" becoming
    // "\r\n".
    if (tcsetattr(slave.fd, TCSANOW, &raw) != 0) return outcome;
    outcome.terminalAvailable = true;

    // Prepared before fork: the child calls only async-signal-safe functions.
    const std::filesystem::path outPath = workingDirectory / "terminal-runner.out";
    std::vector<std::string> texts = {program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into `texts`, which must not grow or change from here until execve has
    // used them.
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string directory = workingDirectory.string();
    const std::string outName = outPath.string();
    char locale[] = "LC_ALL=C.UTF-8";
    char* environment[] = {locale, nullptr};

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child reports a failed setup, like a failed execve, as exit status 127. It leaves by
        // _exit so that the test's copied buffers and exit handlers do not run a second time.
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(slave.fd, STDERR_FILENO) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), environment);
        _exit(127);
    }
    if (child < 0) return outcome;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    // Draining while waiting keeps a talkative child from blocking on a full terminal buffer, and
    // the 20 ms poll keeps the loop from spinning.
    while (waitpid(child, &status, WNOHANG) == 0) {
        readSome(master.fd, outcome.terminal, 20);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child. Its status is then normally that of a signal, so exitStatus
            // stays -1.
            waitpid(child, &status, 0);
            break;
        }
    }
    // The child may have written between the last read and its exit, or ended before the loop
    // above ran at all.
    while (readSome(master.fd, outcome.terminal, 0)) {
    }
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    std::ifstream out(outPath, std::ios::binary);
    outcome.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    std::filesystem::remove(outPath);
    return outcome;
}

}  // namespace modal::testing
