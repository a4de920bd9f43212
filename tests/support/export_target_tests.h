// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an export does to the file it is given, whatever that is: a FIFO, a symbolic
// link, a name as long as the file system allows, a disk that fills up. The same tests run
// for every format; each test program instantiates them with the formats it covers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/batch_fixture.h"
#include "support/folder_files.h"

namespace modal::testing {

struct ExportFormat {
    const char* name;
    const char* option;     // "--csv" or "--plot"
    const char* extension;  // picks the plot's format
    friend void PrintTo(const ExportFormat& format, std::ostream* os) { *os << format.name; }
};

// Reads a FIFO from before the program under test opens it until after it ended, so that
// the writer never waits for a reader and the test never waits for a writer that does not
// come (say, because it replaced the FIFO with a file).
class FifoReader {
  public:
    explicit FifoReader(const std::filesystem::path& fifo)
        : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { read(); }) {}
    ~FifoReader() {
        if (thread_.joinable()) finish();
        if (fd_ >= 0) close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Call when the writer has ended: everything it wrote.
    std::string finish() {
        writerEnded_ = true;
        thread_.join();
        return text_;
    }

  private:
    void read() {
        char buffer[65536];
        while (fd_ >= 0) {
            const bool drained = writerEnded_;  // what was read after this is all there is
            const ssize_t count = ::read(fd_, buffer, sizeof buffer);
            if (count > 0) {
                text_.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            if (count < 0 && errno != EAGAIN) return;
            if (drained) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_;
    std::atomic<bool> writerEnded_{false};
    std::string text_;
    std::thread thread_;
};

class ExportTarget : public BatchCommandLine, public ::testing::WithParamInterface<ExportFormat> {
  protected:
    void SetUp() override {
        BatchCommandLine::SetUp();
        // 150 degrees: the CSV alone outgrows the full-disk test's limit, the log does not.
        params_ = writeParams("scan.txt",
                              "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                              "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.01\n"
                              "[Model]\nfactor=20\ntfinite=30\n");
    }

    std::string fileName(const std::string& stem) const { return stem + GetParam().extension; }

    std::vector<std::string> exportArguments(const std::filesystem::path& target) const {
        return {"--batch", "--params", params_.string(), GetParam().option, target.string()};
    }

    ProcessOutcome exportTo(const std::filesystem::path& target) {
        return run(exportArguments(target));
    }

    // The export written to a plain new file, to compare others with.
    std::string reference() {
        const std::filesystem::path folder = dir_ / "reference";
        std::filesystem::create_directory(folder);
        const std::filesystem::path file = folder / fileName("reference");
        const ProcessOutcome outcome = exportTo(file);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        std::string bytes = ReadBytes(file);
        std::filesystem::remove_all(folder);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }

    std::filesystem::path params_;
};

TEST_P(ExportTarget, FifoIsWrittenDirectly) {
    const std::string expected = reference();
    const std::filesystem::path fifo = dir_ / fileName("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    FifoReader reader(fifo);
    ASSERT_TRUE(reader.isOpen());
    const ProcessOutcome outcome = exportTo(fifo);
    const std::string received = reader.finish();
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_TRUE(received == expected) << received.size() << " bytes, not " << expected.size();
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"scan.txt", fileName("fifo")}));
}

TEST_P(ExportTarget, SymbolicLinksStayAndTheFileTheyNameIsReplaced) {
    namespace fs = std::filesystem;
    const std::string expected = reference();
    fs::create_directory(dir_ / "data");
    std::ofstream(dir_ / "data" / fileName("kept")) << "old\n";
    // A chain: an absolute link to a relative one, which names a file in another folder.
    fs::create_symlink(fs::path("data") / fileName("kept"), dir_ / fileName("relative"));
    fs::create_symlink(dir_ / fileName("relative"), dir_ / fileName("absolute"));
    // A link to a file not there yet: the file is made where the link points.
    fs::create_symlink(fs::path("data") / fileName("new"), dir_ / fileName("dangling"));

    for (const char* link : {"absolute", "dangling"}) {
        const ProcessOutcome outcome = exportTo(dir_ / fileName(link));
        EXPECT_EQ(outcome.exitStatus, 0) << link << ": " << outcome.err;
    }
    EXPECT_EQ(fs::read_symlink(dir_ / fileName("absolute")), dir_ / fileName("relative"));
    EXPECT_EQ(fs::read_symlink(dir_ / fileName("relative")), fs::path("data") / fileName("kept"));
    EXPECT_EQ(fs::read_symlink(dir_ / fileName("dangling")), fs::path("data") / fileName("new"));
    EXPECT_TRUE(ReadBytes(dir_ / "data" / fileName("kept")) == expected);
    EXPECT_TRUE(ReadBytes(dir_ / "data" / fileName("new")) == expected);
    EXPECT_EQ(FolderEntries(dir_ / "data"),
              (std::set<std::string>{fileName("kept"), fileName("new")}));
    EXPECT_EQ(FolderEntries(dir_),
              (std::set<std::string>{"scan.txt", "data", fileName("relative"), fileName("absolute"),
                                     fileName("dangling")}));
}

// A full disk, as the program meets it: its writes fail with EFBIG beyond a file size
// limit (SIGXFSZ ignored, as a full disk sends no signal either). The limit lets the log
// through and stops every export.
TEST_P(ExportTarget, FullDiskFailsAndKeepsTheOldFile) {
    const std::filesystem::path target = dir_ / fileName("kept");
    const std::string old = "old contents\n";
    std::ofstream(target, std::ios::binary) << old;
    std::vector<std::string> arguments = {"-c", "ulimit -f 4; trap '' XFSZ; exec \"$0\" \"$@\"",
                                          MODAL_EXECUTABLE};
    for (std::string& argument : exportArguments(target)) arguments.push_back(argument);
    const ProcessOutcome outcome = RunProcess("/bin/sh", arguments, "C.UTF-8", dir_);

    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.out.find("Для оптимальной степени устойчивости"), std::string::npos);
    EXPECT_EQ(outcome.err,
              "Не удалось записать файл " + target.string() + ": " + std::strerror(EFBIG) + ".\n");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"scan.txt", fileName("kept")}));
}

TEST_P(ExportTarget, NamesUpToTheFileSystemsLimitWork) {
    const long nameMax = pathconf(dir_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 16);
    const std::string extension = GetParam().extension;
    const std::string longest =
        std::string(static_cast<std::size_t>(nameMax) - extension.size(), 'n') + extension;
    const std::string expected = reference();

    // Replacing a file of that name needs a temporary name within the limit too.
    std::ofstream(dir_ / longest) << "old\n";
    const ProcessOutcome outcome = exportTo(dir_ / longest);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_TRUE(ReadBytes(dir_ / longest) == expected);

    // One byte more is an error, which leaves nothing behind.
    const std::string tooLong = "n" + longest;
    const ProcessOutcome refused = exportTo(dir_ / tooLong);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "Не удалось записать файл " + (dir_ / tooLong).string() + ": " +
                               std::strerror(ENAMETOOLONG) + ".\n");
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"scan.txt", longest}));
}

}  // namespace modal::testing
