// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the parameter file when a file call fails on purpose: the user's file stays as it
// was (or, once the new one is complete and in place, the failure to reach the disk is
// said), and no temporary file is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "params/editing/parameter_file_writer.h"
#include "posix/system_reason.h"
#include "support/faults/fault_injection.h"
#include "support/temp_dir.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// The two texts differ in one digit, so comparing the contents tells which of the files is in
// place.
constexpr const char* kOld = "[Data]\nx1=1\n";
constexpr const char* kNew = "[Data]\nx1=2\n";

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One failing file call and what must remain after it. The prefix stands between the path and the
// system's reason in the message, and is empty where the old file was kept.
struct SaveFault {
    const char* name;
    const char* call;
    int error;
    bool newFileInPlace;  // the failure came after the file was complete and renamed
    const char* reasonPrefix;
};

void PrintTo(const SaveFault& c, std::ostream* out) {
    *out << c.name;
}

class ParameterFileFaults : public ::testing::TestWithParam<SaveFault> {};

TEST_P(ParameterFileFaults, OldFileKeptOrFailureToReachTheDiskSaid) {
    const SaveFault& c = GetParam();
    const TempDir dir;
    const fs::path file = dir.Write("p.txt", kOld);
    std::string message;
    // The fault is armed after the old file is written, so preparing the test does not meet it.
    // The text names the call, the error number and this test's own folder.
    modal_fault_arm(
        (std::string(c.call) + " 0 " + std::to_string(c.error) + " " + dir.path().string())
            .c_str());
    try {
        WriteParameterFile(file, kNew);
    } catch (const ParameterFileWriteError& error) {
        message = error.what();
    }
    const int hits = modal_fault_hits();
    // Disarmed before the checks, which open the file and list the folder themselves.
    modal_fault_arm(nullptr);
    // Without a hit the case would prove nothing about the failing call.
    ASSERT_GT(hits, 0) << "the fault was never reached";
    // The message stays empty if the save does not throw, so a swallowed failure is caught here as
    // well.
    EXPECT_EQ(message, "Не удалось записать файл параметров " + file.string() + ": " +
                           c.reasonPrefix + SystemReason(c.error));
    EXPECT_EQ(contents(file), c.newFileInPlace ? kNew : kOld);
    // A temporary file left behind would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// Only the folder sync comes after the rename: the new contents are then in place, yet the save
// still has to report the error.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFileFaults,
    ::testing::Values(SaveFault{"TemporaryNotOpened", "open", EACCES, false, ""},
                      SaveFault{"WriteFails", "write", ENOSPC, false, ""},
                      SaveFault{"FileSyncFails", "fsync", EIO, false, ""},
                      SaveFault{"TemporaryNotLinked", "linkat", EIO, false, ""},
                      SaveFault{"RenameFails", "rename", EIO, false, ""},
                      SaveFault{"FolderSyncFails", "dirsync", EIO, true,
                                "не удалось сохранить на диск: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the failing call must not fail the save: the writer has to reach the same result another
// way, without an exception and without a leftover file.
TEST(ParameterFileFaults, SavedWhereTheSystemHasNoUnnamedFiles) {
    const TempDir dir;
    const fs::path file = dir.Write("p.txt", kOld);
    modal_fault_arm(
        ("tmpfile 0 " + std::to_string(EOPNOTSUPP) + " " + dir.path().string()).c_str());
    WriteParameterFile(file, kNew);
    const int hits = modal_fault_hits();
    modal_fault_arm(nullptr);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(contents(file), kNew);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace modal
