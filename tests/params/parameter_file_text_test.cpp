// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "params/parameter_file_state.h"
#include "support/address_space_limit.h"
#include "support/fifo_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Bytes of every value, line ends and NULs among them, so that nothing is taken as text.
std::string arbitraryBytes(std::size_t size) {
    std::mt19937 generator(static_cast<std::mt19937::result_type>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

enum class Source { RegularFile, Fifo };

// Sizes around the pipe's buffer and the reader's 1 MiB chunks of a pipe, where an
// off-by-one would lose or repeat bytes.
constexpr std::size_t kMebibyte = std::size_t{1} << 20;
const std::size_t kSizes[] = {
    0, 1, 65536, kMebibyte - 1, kMebibyte, kMebibyte + 1, 3 * kMebibyte + 5};

class ReadParameterFileTextTest : public ::testing::TestWithParam<std::tuple<Source, std::size_t>> {
};

TEST_P(ReadParameterFileTextTest, GivesEveryByteOnce) {
    const auto [source, size] = GetParam();
    const TempDir dir;
    const std::string bytes = arbitraryBytes(size);
    if (source == Source::RegularFile) {
        EXPECT_EQ(ReadParameterFileText(dir.Write("p.txt", bytes)), bytes);
    } else {
        FifoWriter writer(dir.path() / "p.fifo", bytes);
        EXPECT_EQ(ReadParameterFileText(writer.path()), bytes);
        EXPECT_EQ(writer.Finish(), size);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadParameterFileTextTest,
                         ::testing::Combine(::testing::Values(Source::RegularFile, Source::Fifo),
                                            ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             const bool fifo = std::get<0>(info.param) == Source::Fifo;
                             return std::string(fifo ? "Fifo" : "File") +
                                    std::to_string(std::get<1>(info.param));
                         });

// /dev/full gives zeros without end: reading it at all would never return.
TEST(ReadParameterFileText, DevicesReadAsEmptyWithoutBeingRead) {
    EXPECT_EQ(ReadParameterFileText("/dev/null"), "");
    EXPECT_EQ(ReadParameterFileText("/dev/full"), "");
}

TEST(ReadParameterFileText, NothingToReadGivesTheEmptyText) {
    const TempDir dir;
    EXPECT_EQ(ReadParameterFileText(dir.path() / "absent.txt"), "");
    EXPECT_EQ(ReadParameterFileText(dir.Write("file", "") / "below.txt"), "");
    EXPECT_EQ(ReadParameterFileText(""), "");
}

// Only a file that is not there gives the defaults: a folder or a file that cannot be read
// is what the user meant as the parameters, and silently taking the defaults for it would
// give a wrong result without a word.
TEST(ReadParameterFileText, FolderOrUnreadableFileIsAnError) {
    const TempDir dir;
    const fs::path path = dir.Write("p.txt", "[Data]\nx1=1\n");
    fs::permissions(path, fs::perms::none);
    const auto failure = [](const fs::path& file) {
        try {
            ReadParameterFileText(file);
        } catch (const CommandError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(failure(dir.path()), "файл параметров является папкой: " + dir.path().string());
    // Root would read it anyway.
    modal::testing::RunAsUnprivileged([&] {
        EXPECT_EQ(failure(path),
                  "файл параметров не читается: " + path.string() + ": " + std::strerror(EACCES));
    });
}

// A FIFO nobody writes: the read waits, a slice at a time, until the stop flag ends it.
// A writer that opens it and writes nothing yet keeps it waiting the same way.
TEST(ReadParameterFileText, StopEndsTheWaitForAFifosWriter) {
    for (const bool writerOpen : {false, true}) {
        const TempDir dir;
        const fs::path fifo = dir.path() / "p.fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> stop = false;
        std::atomic<bool> done = false;
        std::thread reader([&] {
            EXPECT_THROW(ReadParameterFileText(fifo, &stop), CommandInterrupted);
            done = true;
        });
        int writer = -1;
        if (writerOpen) {
            // Succeeds once the reader has the FIFO open.
            while ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
                std::this_thread::yield();
            }
        }
        EXPECT_FALSE(done);
        stop = true;
        reader.join();
        if (writer >= 0) ::close(writer);
    }
}

// What ReadParameterFileText refuses `path` with; empty when it reads it.
std::string refusalOf(const fs::path& path) {
    try {
        ReadParameterFileText(path);
    } catch (const ParameterFileRefused& refusal) {
        return refusal.what();
    }
    return {};
}

std::string tooLargeText(const fs::path& path) {
    return "файл параметров слишком велик: " + path.string() + " (больше 64 МБ)";
}

// A file of the bound is read; one byte more is refused by its size, before any reading
// (sparse files: no disk is spent).
TEST(ReadParameterFileText, FileBeyondTheBoundIsRefused) {
    const TempDir dir;
    const fs::path atBound = dir.Write("at.txt", "");
    fs::resize_file(atBound, kMaxParameterFileSize);
    EXPECT_EQ(ReadParameterFileText(atBound).size(), kMaxParameterFileSize);
    const fs::path beyond = dir.Write("beyond.txt", "");
    fs::resize_file(beyond, kMaxParameterFileSize + 1);
    EXPECT_EQ(refusalOf(beyond), tooLargeText(beyond));
    EXPECT_EQ(ClassifyParameterFile(beyond).state, ParameterFileState::TooLarge);
    EXPECT_EQ(ParameterFileProblem(beyond, ClassifyParameterFile(beyond)), tooLargeText(beyond));
}

// A pipe without end (as `yes |` gives) is refused once it has passed the bound, without
// waiting for an end that never comes, and never holds much more than the bound.
TEST(ReadParameterFileText, EndlessPipeIsRefusedAtTheBound) {
    const TempDir dir;
    const fs::path fifo = dir.path() / "endless.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        const int out = ::open(fifo.c_str(), O_WRONLY);
        const std::string line(4096, 'y');
        while (out != -1 && ::write(out, line.data(), line.size()) > 0) {
        }
        ::_exit(0);
    }
    std::string refusal;
    {
        // The bound, the chunk being read and some room: not twice the bound.
        std::optional<modal::testing::AddressSpaceLimit> limit;
        if (modal::testing::kAddressSpaceLimitUsable)
            limit.emplace(kMaxParameterFileSize + (24 << 20));
        refusal = refusalOf(fifo);
    }
    int status = 0;
    ::kill(writer, SIGKILL);
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(refusal, tooLargeText(fifo));
}

// /proc/self/mem is a regular file that refuses every read at its start: unreadable, told
// by the check before any command.
TEST(ReadParameterFileText, FileRefusingItsFirstReadIsUnreadable) {
    const ParameterFileCheck check = ClassifyParameterFile("/proc/self/mem");
    EXPECT_EQ(check.state, ParameterFileState::Unreadable);
    EXPECT_EQ(check.reason, std::strerror(EIO));
    EXPECT_EQ(refusalOf("/proc/self/mem"),
              "файл параметров не читается: /proc/self/mem: " + std::string(std::strerror(EIO)));
}

}  // namespace
}  // namespace modal
