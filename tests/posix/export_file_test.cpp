// SPDX-License-Identifier: GPL-3.0-or-later
// The export writer in the process: what the command line cannot reach (a stop at the
// rename, the permissions of a replaced file, the exact error texts).
#include "posix/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "support/export_folder.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

class ExportFileTest : public ExportFolderTest {
  protected:
    // The message of the ExportError that writing `content` to `path`, with the stop flag
    // `stop_`, throws.
    std::string failure(const fs::path& path, const std::string& content) {
        try {
            WriteExportFile(path, content, &stop_);
        } catch (const ExportError& error) {
            return error.what();
        }
        return "no error";
    }

    std::atomic<bool> stop_ = false;
};

TEST_F(ExportFileTest, StopBeforeTheRenameKeepsTheOldFile) {
    const fs::path target = dir_ / "scan.csv";
    std::ofstream(target) << "old\n";
    stop_ = true;
    EXPECT_EQ(failure(target, "new\n"),
              "Не удалось записать файл " + target.string() + ": работа прервана");
    EXPECT_EQ(read(target), "old\n");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.csv"});
}

// The batch's signal handler restarts interrupted calls: a FIFO that nobody opens, or whose
// reader stops reading, must not keep the command from ending when its stop flag is set.
TEST_F(ExportFileTest, StopEndsTheWaitForAFifo) {
    const fs::path fifo = dir_ / "plot.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string interrupted =
        "Не удалось записать файл " + fifo.string() + ": работа прервана";
    auto signalLater = [this] {
        return std::jthread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop_ = true;
        });
    };
    {
        const std::jthread signal = signalLater();
        EXPECT_EQ(failure(fifo, "no reader"), interrupted);
    }
    stop_ = false;
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        const std::jthread signal = signalLater();
        EXPECT_EQ(failure(fifo, std::string(4 << 20, 'x')), interrupted);
    }
    close(reader);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST_F(ExportFileTest, ReplacedFileKeepsItsPermissions) {
    const fs::path target = dir_ / "private.csv";
    std::ofstream(target) << "old\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    WriteExportFile(target, "new\n", nullptr);
    EXPECT_EQ(read(target), "new\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ExportFileTest, NewFileGetsThePermissionsOfAnyNewFile) {
    const mode_t mask = umask(027);
    WriteExportFile(dir_ / "new.csv", "text", nullptr);
    umask(mask);
    EXPECT_EQ(fs::status(dir_ / "new.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ExportFileTest, FailuresNameTheFileAndTheReasonAndLeaveNothing) {
    const fs::path missing = dir_ / "missing" / "scan.csv";
    EXPECT_EQ(failure(missing, "x"),
              "Не удалось записать файл " + missing.string() + ": " + std::strerror(ENOENT));
    EXPECT_EQ(failure(dir_, "x"), "Не удалось записать файл " + dir_.string() + ": это папка");
    fs::create_symlink("loop.csv", dir_ / "loop.csv");
    EXPECT_EQ(
        failure(dir_ / "loop.csv", "x"),
        "Не удалось записать файл " + (dir_ / "loop.csv").string() + ": " + std::strerror(ELOOP));
    EXPECT_EQ(entries(), std::set<std::string>{"loop.csv"});
}

TEST_F(ExportFileTest, EmptyContentMakesAnEmptyFile) {
    const fs::path target = dir_ / "empty.csv";
    std::ofstream(target) << "old\n";
    WriteExportFile(target, "", nullptr);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

}  // namespace
}  // namespace modal
