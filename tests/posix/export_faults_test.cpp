// SPDX-License-Identifier: GPL-3.0-or-later
// Exports when the system fails at the worst moment: each file call the publication goes
// through made to fail in turn, with the files already there, the files new, and a link.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "posix/atomic_file.h"
#include "posix/system_reason.h"
#include "support/export_folder.h"
#include "support/faults/fault_injection.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Disarms whatever a case armed, even when its assertions fail.
class ArmedFault {
  public:
    explicit ArmedFault(const std::string& fault) { modal_fault_arm(fault.c_str()); }
    ~ArmedFault() { modal_fault_arm(nullptr); }
    ArmedFault(const ArmedFault&) = delete;
    ArmedFault& operator=(const ArmedFault&) = delete;
};

struct Published {
    std::string message;  // of the failure, or ""
    int hits = 0;         // the calls the fault failed
};

// Publishes new scan.csv and scan.svg in `folder` with `fault` armed.
Published PublishScanAndPicture(const fs::path& folder, const std::string& fault) {
    const ArmedFault armed(fault);
    Published published;
    try {
        std::atomic<bool> stop = false;
        ExportFiles files(&stop);
        files.add(folder / "scan.csv").append("new table\n");
        files.add(folder / "scan.svg").append("new picture\n");
        files.publish();
    } catch (const ExportError& error) {
        published.message = error.what();
    }
    published.hits = modal_fault_hits();
    return published;
}

enum class Outcome {
    NothingChanged,   // the message names the file, every old file is as it was
    AllInPlace,       // every new file in place, and no message
    InPlaceNotOnDisk  // every new file in place, and the message says it may not be on disk
};

struct FaultCase {
    const char* name;
    const char* call;
    int when;
    int error;
    bool oldFiles;  // both targets exist before
    Outcome outcome;
    const char* fileNamed;  // the file the message names ("" without a message)
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportFaults : public ExportFolderTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    void publishScanAndPicture(const FaultCase& c) {
        if (c.oldFiles) {
            std::ofstream(dir_ / "scan.csv") << "old table\n";
            std::ofstream(dir_ / "scan.svg") << "old picture\n";
        }
        const Published published =
            PublishScanAndPicture(dir_, std::string(c.call) + " " + std::to_string(c.when) + " " +
                                            std::to_string(c.error) + " " + dir_.string());
        message_ = published.message;
        hits_ = published.hits;
    }

    std::string message_;
    int hits_ = 0;
};

TEST_P(ExportFaults, KeepsThePromiseOfTheSet) {
    const FaultCase& c = GetParam();
    publishScanAndPicture(c);
    ASSERT_GT(hits_, 0) << "the fault was never reached: the case tests nothing";
    for (const std::string& name : entries()) {
        EXPECT_EQ(name.find(".modal-"), std::string::npos) << "left behind: " << name;
    }
    const std::string reason = SystemReason(c.error);
    switch (c.outcome) {
        case Outcome::NothingChanged:
            EXPECT_EQ(message_,
                      "Не удалось записать файл " + (dir_ / c.fileNamed).string() + ": " + reason);
            if (c.oldFiles) {
                EXPECT_EQ(read(dir_ / "scan.csv"), "old table\n");
                EXPECT_EQ(read(dir_ / "scan.svg"), "old picture\n");
            } else {
                EXPECT_EQ(entries(), std::set<std::string>{});
            }
            break;
        case Outcome::AllInPlace:
            EXPECT_EQ(message_, "");
            EXPECT_EQ(read(dir_ / "scan.csv"), "new table\n");
            EXPECT_EQ(read(dir_ / "scan.svg"), "new picture\n");
            break;
        case Outcome::InPlaceNotOnDisk:
            EXPECT_EQ(message_, "Не удалось записать файл " + (dir_ / c.fileNamed).string() +
                                    ": не удалось сохранить на диск: " + reason);
            EXPECT_EQ(read(dir_ / "scan.csv"), "new table\n");
            EXPECT_EQ(read(dir_ / "scan.svg"), "new picture\n");
            break;
    }
    if (c.outcome == Outcome::NothingChanged && !c.oldFiles) return;
    EXPECT_EQ(entries(), (std::set<std::string>{"scan.csv", "scan.svg"}));
}

constexpr auto kNone = Outcome::NothingChanged;
constexpr auto kAll = Outcome::AllInPlace;
constexpr auto kNotOnDisk = Outcome::InPlaceNotOnDisk;

// The calls of one publication, in order: the unnamed temporaries opened (open) and written
// (write); each synced (fsync) and linked under a temporary name (linkat); each old file
// kept under a second name (linkat); the renames (rename); the folders synced (dirsync).
INSTANTIATE_TEST_SUITE_P(
    Table, ExportFaults,
    ::testing::Values(
        FaultCase{"FirstTemporaryNotOpened", "open", 1, EACCES, true, kNone, "scan.csv"},
        FaultCase{"SecondTemporaryNotOpened", "open", 2, EMFILE, true, kNone, "scan.svg"},
        FaultCase{"FirstWriteFails", "write", 1, ENOSPC, true, kNone, "scan.csv"},
        FaultCase{"SecondWriteFails", "write", 2, EIO, true, kNone, "scan.svg"},
        FaultCase{"FileSyncFails", "fsync", 2, EIO, true, kNone, "scan.svg"},
        FaultCase{"TemporaryNotLinked", "linkat", 2, EIO, true, kNone, "scan.svg"},
        FaultCase{"OldFileNotKept", "linkat", 4, ENOSPC, true, kNone, "scan.svg"},
        FaultCase{"FirstRenameFails", "rename", 1, EIO, true, kNone, "scan.csv"},
        FaultCase{"SecondRenameFails", "rename", 2, EIO, true, kNone, "scan.svg"},
        FaultCase{"SecondRenameFailsWhereNoFileWas", "rename", 2, EIO, false, kNone, "scan.svg"},
        FaultCase{"SecondFileSyncFailsWhereNoFileWas", "fsync", 2, EIO, false, kNone, "scan.svg"},
        FaultCase{"FolderSyncFails", "dirsync", 1, EIO, true, kNotOnDisk, "scan.csv"},
        FaultCase{"NoUnnamedFiles", "tmpfile", 0, EOPNOTSUPP, true, kAll, ""},
        FaultCase{"NoLinksToKeepOldFiles", "linkat", 3, EPERM, true, kAll, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFolderTest, RenameFailingAfterANewFileRemovesItAgain) {
    std::ofstream(dir_ / "scan.svg") << "old picture\n";
    const std::string message =
        PublishScanAndPicture(dir_, "rename 2 5 " + dir_.string() + "/").message;
    EXPECT_NE(message.find("scan.svg"), std::string::npos) << message;
    EXPECT_EQ(entries(), std::set<std::string>{"scan.svg"});
    EXPECT_EQ(read(dir_ / "scan.svg"), "old picture\n");
}

// Where the old file may not get a second name, its content is kept instead, and a failed
// rename puts that back with the file's permissions.
TEST_F(ExportFolderTest, OldContentCopiedWhereNoLinkIsAllowedIsPutBack) {
    std::ofstream(dir_ / "scan.csv") << "old table\n";
    ASSERT_EQ(::chmod((dir_ / "scan.csv").c_str(), 0640), 0);
    std::ofstream(dir_ / "scan.svg") << "old picture\n";
    // The unnamed temporaries take linkat calls 1 and 2; the old files 3 and 4.
    const std::string folder = dir_.string() + "/";
    const std::string message =
        PublishScanAndPicture(
            dir_, "linkat 3 1 " + folder + ";linkat 4 1 " + folder + ";rename 2 5 " + folder)
            .message;
    EXPECT_NE(message.find("scan.svg"), std::string::npos) << message;
    EXPECT_EQ(read(dir_ / "scan.csv"), "old table\n");
    struct stat status {};
    ASSERT_EQ(::stat((dir_ / "scan.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(read(dir_ / "scan.svg"), "old picture\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"scan.csv", "scan.svg"}));
}

TEST_F(ExportFolderTest, ASingleFileWhoseFolderFailsToSyncIsInPlaceAndReported) {
    std::ofstream(dir_ / "scan.csv") << "old table\n";
    std::string message;
    {
        const ArmedFault fault("dirsync 0 5 " + dir_.string());
        try {
            WriteExportFile(dir_ / "scan.csv", "new table\n", nullptr);
        } catch (const ExportError& error) {
            message = error.what();
        }
    }
    EXPECT_EQ(message, "Не удалось записать файл " + (dir_ / "scan.csv").string() +
                           ": не удалось сохранить на диск: " + SystemReason(EIO));
    EXPECT_EQ(read(dir_ / "scan.csv"), "new table\n");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.csv"});
}

}  // namespace
}  // namespace modal
