// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/process_runner.h"

#include "support/temp_dir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <fstream>
#include <iterator>
#include <thread>

// Starts child programs for tests and collects their exit status, signal and output. RunProcess
// forks by itself and sends both output streams to files; RunProcessWithOutput and RunningProcess
// fill a ChildSetup and go through startChild, which also resets the signals. Each run writes into
// a folder of its own, which is removed once the results are read or the RunningProcess is
// destroyed. A RunningProcess gathers output piece by piece in out_ through readSome, which
// waitForOutput and finish share; finish reaps the child and sets pid_ to -1, after which there is
// nothing left to signal or kill.
extern char** environ;

namespace modal::testing {
namespace {

// Gives an empty string when the file does not exist, as when a child stopped before opening it.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A folder of its own for what one child writes, so that no other run can meet its files.
std::filesystem::path outputFolder() {
    // The caller owns the folder and has to remove it.
    return MakeUniqueFolder("run");
}

// Everything a child needs, prepared before fork so that the child itself calls only
// async-signal-safe functions.
struct ChildSetup {
    std::vector<std::string> arguments;  // the program first
    std::vector<std::string> environment;
    std::string directory;   // empty: the test's own
    int outDescriptor = -1;  // negative: standard output closed
    std::string errPath;
    // Ignored signals stay ignored across execve, so the program starts with them that way.
    std::vector<int> ignoredSignals;
};

// The caller's environment with the locale replaced, and with a home that does not exist:
// without a parameter file beside it the program looks into the user's configuration
// folder, and what the machine's user keeps there must not change a test's outcome.
std::vector<std::string> environmentWithLocale(const std::string& locale) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        // The "=" is part of each comparison, so LANGUAGE is not dropped along with LANG. Old
        // entries are left out rather than followed by a second one, because with duplicates it
        // would be up to the child which one it sees.
        if (text.starts_with("LC_ALL=") || text.starts_with("LANG=") ||
            text.starts_with("LC_NUMERIC=") || text.starts_with("HOME=") ||
            text.starts_with("XDG_CONFIG_HOME=")) {
            continue;
        }
        environment.emplace_back(text);
    }
    // LC_ALL overrides the other LC_ variables, so those may stay in the list.
    environment.push_back("LC_ALL=" + locale);
    environment.push_back("HOME=/nonexistent/modal-synthesis-test-home");
    return environment;
}

// Leaves ignoredSignals empty; the RunningProcess constructor fills it in afterwards.
ChildSetup childSetup(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, int outDescriptor,
                      const std::filesystem::path& errPath) {
    ChildSetup setup;
    setup.arguments.push_back(program.string());
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.environment = environmentWithLocale("C.UTF-8");
    setup.directory = workingDirectory.string();
    setup.outDescriptor = outDescriptor;
    setup.errPath = errPath.string();
    return setup;
}

// Builds the null-terminated array that execve expects. The pointers lead into `texts`, which must
// outlive the result and not be changed meanwhile.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Returns in the parent only, with the child's pid or fork's -1; the child ends in execve or
// _exit.
pid_t startChild(ChildSetup setup) {
    // Both arrays are built before fork because allocating in the child could deadlock if another
    // thread held the allocator's lock at that moment.
    std::vector<char*> argv = pointers(setup.arguments);
    std::vector<char*> envp = pointers(setup.environment);
    const pid_t child = fork();
    if (child != 0) return child;

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    // SIGKILL and SIGSTOP refuse the change, and that error is ignored. The loop matters for
    // signals the test process ignores, which the child would otherwise inherit as ignored.
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    for (int signal : setup.ignoredSignals) sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    // The set of blocked signals also survives execve, so it has to be cleared here.
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // Opened before chdir, so a relative path still means the test's own folder.
    const int errFd = open(setup.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 reports a failed preparation and 127 a program that could not be started, which keeps
    // the two apart in exitStatus.
    if (errFd < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(126);
    close(errFd);
    if (setup.outDescriptor < 0) {
        // With descriptor 1 closed the child's writes to it fail, and the next file the child
        // opens may be given that number.
        close(STDOUT_FILENO);
    } else if (dup2(setup.outDescriptor, STDOUT_FILENO) < 0) {
        _exit(126);
    }
    if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) _exit(126);
    // Comes after chdir, so a relative program path is looked up from the working directory; PATH
    // is not searched.
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the exit handlers and the output buffers copied from the test process, which
    // would otherwise run or be printed a second time.
    _exit(127);
}

// Only one of the two fields tells the story: an exit with 3 gives exitStatus 3 and signal 0, a
// death by signal 9 gives exitStatus -1 and signal 9.
void decodeStatus(int status, ProcessOutcome& outcome) {
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

ProcessOutcome RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments, const std::string& locale,
                          const std::filesystem::path& workingDirectory) {
    // Output goes to files rather than pipes so that a chatty child can never block.
    const std::filesystem::path folder = outputFolder();
    const auto outPath = (folder / "child.out").string();
    const auto errPath = (folder / "child.err").string();

    const pid_t child = fork();
    if (child == 0) {
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        setenv("LC_ALL", locale.c_str(), 1);
        unsetenv("LANG");
        unsetenv("LC_NUMERIC");
        // As environmentWithLocale: the machine's user's own file must not be read.
        setenv("HOME", "/nonexistent/modal-synthesis-test-home", 1);
        unsetenv("XDG_CONFIG_HOME");
        std::vector<char*> argv;
        std::string programText = program.string();
        argv.push_back(programText.data());
        // execv takes pointers to non-const characters, so the arguments are copied first.
        std::vector<std::string> copies = arguments;
        for (auto& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(programText.c_str(), argv.data());
        _exit(127);
    }
    ProcessOutcome outcome;
    int status = 0;
    // Both files are read only after the child has ended, so they hold all it wrote.
    waitpid(child, &status, 0);
    decodeStatus(status, outcome);
    outcome.out = readWhole(outPath);
    outcome.err = readWhole(errPath);
    std::filesystem::remove_all(folder);
    return outcome;
}

bool LocaleAvailable(const std::string& name) {
    // Makes a separate locale object, so the test program's current locale stays as it is.
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
}

ProcessOutcome RunProcessWithOutput(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments, int outDescriptor,
                                    const std::filesystem::path& workingDirectory) {
    const std::filesystem::path folder = outputFolder();
    const std::filesystem::path errPath = folder / "child.err";
    const pid_t child =
        startChild(childSetup(program, arguments, workingDirectory, outDescriptor, errPath));
    // outcome.out stays empty, and outDescriptor remains open in the caller, who owns it.
    ProcessOutcome outcome;
    int status = 0;
    waitpid(child, &status, 0);
    decodeStatus(status, outcome);
    outcome.err = readWhole(errPath);
    std::filesystem::remove_all(folder);
    return outcome;
}

RunningProcess::RunningProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingDirectory,
                               const std::vector<int>& ignoredSignals)
    : folder_(outputFolder()), errPath_(folder_ / "child.err") {
    int ends[2] = {-1, -1};
    // Without a pipe no child is started: pid_ stays -1, running gives false and finish returns a
    // default outcome. O_CLOEXEC keeps the child from holding the reading end, which would prevent
    // SIGPIPE once the test closes its own.
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    ChildSetup setup = childSetup(program, arguments, workingDirectory, ends[1], errPath_);
    setup.ignoredSignals = ignoredSignals;
    pid_ = startChild(std::move(setup));
    // The parent's copy of the writing end must go, or the pipe would never report its end and
    // finish would wait out its whole timeout.
    close(ends[1]);
    outPipe_ = ends[0];
}

RunningProcess::~RunningProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Waiting after the kill keeps the child from staying behind as a zombie.
        waitpid(pid_, nullptr, 0);
    }
    if (outPipe_ >= 0) close(outPipe_);
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Does one poll and at most one read. True means that calling again makes sense, also after an
// interruption that brought no bytes; false means the deadline passed, the output ended or an
// error occurred.
bool RunningProcess::readSome(std::chrono::steady_clock::time_point deadline) {
    if (outPipe_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait forever. Less than a whole millisecond rounds down
    // to 0 and counts as expired.
    if (left.count() <= 0) return false;
    pollfd readable{outPipe_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return false;
    char buffer[4096];
    const ssize_t got = read(outPipe_, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR;
    if (got == 0) {
        // Forgetting the descriptor at the end of the output makes later calls return at once and
        // keeps the destructor from closing it twice.
        close(outPipe_);
        outPipe_ = -1;
        return false;
    }
    out_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool RunningProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches everything received so far, so a text split over two reads is found, and one that
    // an earlier wait already saw is found again at once.
    while (out_.find(text) == std::string::npos) {
        if (!readSome(deadline)) return out_.find(text) != std::string::npos;
    }
    return true;
}

bool RunningProcess::running() const {
    if (pid_ <= 0) return false;
    // Zeroed first, because waitid with WNOHANG succeeds even when the child has not ended; si_pid
    // is then 0, and the child's pid otherwise.
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped by finish, with its status.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

void RunningProcess::sendSignal(int signal) {
    // The test for a positive pid matters: kill with -1 would signal every process the user may
    // signal.
    if (pid_ > 0) kill(pid_, signal);
}

ProcessOutcome RunningProcess::finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Draining the pipe comes before waiting, since a child blocked on a full pipe would never
    // end. The same deadline covers both steps.
    while (readSome(deadline)) {
    }
    ProcessOutcome outcome;
    // Also reached by a second call to finish, which gets a default outcome without the output.
    if (pid_ <= 0) return outcome;
    // A child closes its output a moment before it can be reaped.
    int status = 0;
    pid_t reaped = 0;
    // waitpid is asked at least once even if the deadline has passed, so a child that has already
    // ended keeps its own status and is not killed.
    while ((reaped = waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (reaped == 0) {
        // Still running when the time ran out: it does not end by itself.
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    decodeStatus(status, outcome);
    // Holds the output from the start, including what waitForOutput read before.
    outcome.out = out_;
    outcome.err = readWhole(errPath_);
    return outcome;
}

}  // namespace modal::testing
