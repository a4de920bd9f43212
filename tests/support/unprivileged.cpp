// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace modal::testing {
namespace {

// Runs a test body as an unprivileged user in a forked child and replays its failures in the
// calling test. The parent hands over the listed paths, opens a pipe and forks; the child drops
// its ids, runs the body with gtest's results intercepted, and writes each failure to the pipe as
// three length-prefixed parts: file, line and message. The parent reads to the end of the stream,
// reaps the child, decodes the records and raises them again, then checks the exit status for a
// child that could not report. A caller that is not root skips all this and runs the body
// directly.
void writeAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        done += static_cast<std::size_t>(count);
    }
}

// The end of the stream comes only when every write end is closed, so the parent must close its
// own before calling this, or it would wait on itself.
std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// A message may hold any byte, so each part goes as "<length> <bytes>", never delimited.
std::string counted(const std::string& part) {
    return std::to_string(part.size()) + " " + part;
}

// Reads one part starting at `at` and moves `at` past it. With "3 abc" at 0 the space is at 1, the
// length is 3, the part is "abc" and `at` becomes 5. A missing or cut-off part gives false and
// leaves `at` and `part` alone.
bool takeCounted(const std::string& text, std::size_t& at, std::string& part) {
    const std::size_t space = text.find(' ', at);
    if (space == std::string::npos || space == at) return false;
    const std::size_t length = std::stoul(text.substr(at, space - at));
    if (space + 1 + length > text.size()) return false;
    part = text.substr(space + 1, length);
    at = space + 1 + length;
    return true;
}

std::string encode(const std::string& file, int line, const std::string& message) {
    return counted(file) + counted(std::to_string(line)) + counted(message);
}

[[noreturn]] void runAsNobody(const std::function<void()>& body, int report) {
    const auto refuse = [report](const char* step) {
        // Copied first, since later calls may overwrite errno.
        const std::string reason = std::strerror(errno);
        writeAll(report, encode(__FILE__, __LINE__,
                                std::string("cannot become nobody: ") + step + ": " + reason));
        _exit(2);
    };
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0) refuse("setgroups");
    if (::setgid(kUnprivilegedGroup) != 0) refuse("setgid");
    if (::setuid(kUnprivilegedUser) != 0) refuse("setuid");
    if (::getuid() != kUnprivilegedUser || ::geteuid() != kUnprivilegedUser ||
        ::getgid() != kUnprivilegedGroup || ::getegid() != kUnprivilegedGroup) {
        refuse("the ids did not change");
    }
    // This call has to fail. Success would mean that root was still within reach and that
    // permissions did not bind the body.
    if (::setuid(0) == 0) refuse("root could be taken back");

    ::testing::TestPartResultArray results;
    {
        // Without the interception, failures would be recorded in the child's copy of the test and
        // vanish with it. The inner scope restores the normal reporter before the results are
        // read.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        // An exception must not unwind past this function into the child's copy of the test
        // runner. It becomes an ordinary failure, recorded while the reporter is still in place.
        try {
            body();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "exception as nobody: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception as nobody";
        }
    }
    std::string text;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed()) continue;
        text += encode(result.file_name() != nullptr ? result.file_name() : "",
                       result.line_number(), result.message());
    }
    // Sent only after the body has ended, so a body that crashes loses its recorded failures and
    // shows up through the exit status alone.
    writeAll(report, text);
    // _exit does not flush stdio, so what the body printed is pushed out first.
    std::fflush(nullptr);
    _exit(0);
}

void handOverToNobody(const std::filesystem::path& path) {
    // lchown changes a symbolic link itself and not its target, which may lie outside the
    // handed-over tree.
    EXPECT_EQ(::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0)
        << path << ": " << std::strerror(errno);
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        EXPECT_EQ(::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0)
            << entry.path() << ": " << std::strerror(errno);
    }
}

}  // namespace

void RunAsUnprivileged(const std::function<void()>& body,
                       const std::vector<std::filesystem::path>& handOver) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    for (const auto& path : handOver) handOverToNobody(path);

    int ends[2] = {-1, -1};
    // Close-on-exec keeps a program started by the body from holding the write end open and
    // delaying the end of the stream.
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
    // Whatever waits in the buffers would otherwise be written twice, once by the child.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        runAsNobody(body, ends[1]);
    }
    ::close(ends[1]);
    ASSERT_GT(child, 0) << "fork: " << std::strerror(errno);
    // Read to the end before reaping: a child with much to report must not block on the pipe.
    const std::string report = readAll(ends[0]);
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    std::size_t at = 0;
    std::string file, line, message;
    // Stops at the end of the report or at the first incomplete record.
    while (takeCounted(report, at, file) && takeCounted(report, at, line) &&
           takeCounted(report, at, message)) {
        ADD_FAILURE_AT(file.c_str(), std::stoi(line)) << "as nobody: " << message;
    }
    // Failed assertions still end with status 0, as they travel through the pipe. Another status
    // means the child could not drop its privileges or the body ended the process itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged child " << (WIFSIGNALED(status) ? "died of signal " : "ended with ")
        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
}

}  // namespace modal::testing
