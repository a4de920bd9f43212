// SPDX-License-Identifier: GPL-3.0-or-later
// Exports published together, files the user keeps, unnamed temporaries, and the names and
// reasons the messages show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "posix/atomic_file.h"
#include "posix/system_reason.h"
#include "support/export_folder.h"
#include "support/unprivileged.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

class ExportFilesTest : public ExportFolderTest {
  protected:
    std::atomic<bool> stop_ = false;
};

// Whatever goes wrong with one export, none of the files changes and nothing is left.
struct AllOrNoneCase {
    const char* name;
    const char* secondName;  // relative to the test's folder
    bool stopBeforePublishing;
    const char* reason;  // the end of the message
};

class AllOrNone : public ExportFilesTest, public ::testing::WithParamInterface<AllOrNoneCase> {};

TEST_P(AllOrNone, LeavesEveryFileAsItWas) {
    const AllOrNoneCase& c = GetParam();
    const fs::path first = dir_ / "scan.csv";
    std::ofstream(first) << "old\n";
    const fs::path second = dir_ / c.secondName;
    std::string message;
    try {
        ExportFiles files(&stop_);
        files.add(first).append("new\n");
        files.add(second).append("<svg/>\n");
        stop_ = c.stopBeforePublishing;
        files.publish();
    } catch (const ExportError& error) {
        message = error.what();
    }
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(read(first), "old\n");
    EXPECT_EQ(entries().count("scan.csv"), 1u);
    for (const std::string& name : entries()) EXPECT_EQ(name.find(".modal-"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, AllOrNone,
                         ::testing::Values(AllOrNoneCase{"SecondInAMissingFolder",
                                                         "missing/scan.svg", false,
                                                         "missing/scan.svg: "},
                                           AllOrNoneCase{"SecondAFolder", ".", false, "это папка"},
                                           AllOrNoneCase{"StopBeforeTheReplacements", "scan.svg",
                                                         true, "работа прервана"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFilesTest, AllArePublishedTogether) {
    ExportFiles files(&stop_);
    files.add(dir_ / "scan.csv").append("a,");
    files.add(dir_ / "scan.svg").append("<svg/>\n");
    // Before publishing, the contents wait where no listing of the folder shows them.
    files.add(dir_ / "scan.csv.2").append("b\n");
    EXPECT_EQ(entries(), std::set<std::string>{});
    files.publish();
    EXPECT_EQ(entries(), (std::set<std::string>{"scan.csv", "scan.csv.2", "scan.svg"}));
    EXPECT_EQ(read(dir_ / "scan.csv"), "a,");
    EXPECT_EQ(read(dir_ / "scan.svg"), "<svg/>\n");
}

TEST_F(ExportFilesTest, ContentAppendedInPiecesIsWrittenWhole) {
    ExportFiles files(&stop_);
    ExportFile& csv = files.add(dir_ / "scan.csv");
    std::string whole;
    for (int row = 0; row < 10000; ++row) {
        const std::string line = std::to_string(row) + ",1,2,3\n";
        csv.append(line);
        whole += line;
    }
    files.publish();
    EXPECT_EQ(read(dir_ / "scan.csv"), whole);
}

// A file its user may not write stays as it is, though the folder would let a rename
// replace it; root, whom the system lets write anything, keeps away from a file with no
// write bit at all.
TEST_F(ExportFilesTest, ReadOnlyFileIsRefused) {
    const fs::path target = dir_ / "kept.csv";
    std::ofstream(target) << "kept\n";
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    std::string message;
    try {
        WriteExportFile(target, "new\n", nullptr);
    } catch (const ExportError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Не удалось записать файл " + target.string() + ": файл только для чтения");
    EXPECT_EQ(read(target), "kept\n");
    EXPECT_EQ(entries(), std::set<std::string>{"kept.csv"});
}

TEST_F(ExportFilesTest, SomeoneElsesFileInAFolderAnyoneMayWriteIsRefused) {
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const fs::path target = folder / "theirs.csv";
    std::ofstream(target) << "theirs\n";
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    // Not root: the file is the test's own, so that only the unprivileged child shows the
    // rule; as root the child is nobody and the file root's.
    testing::RunAsUnprivileged([&] {
        if (geteuid() != 0 && access(target.c_str(), W_OK) == 0) return;
        std::string message;
        try {
            WriteExportFile(target, "new\n", nullptr);
        } catch (const ExportError& error) {
            message = error.what();
        }
        EXPECT_EQ(message,
                  "Не удалось записать файл " + target.string() + ": файл только для чтения");
    });
    EXPECT_EQ(read(target), "theirs\n");
}

// Replaced by root, a file keeps its owner, its group and every mode bit; anyone else keeps
// at least the mode bits the system lets them set.
TEST_F(ExportFilesTest, ReplacedFileKeepsOwnerGroupAndMode) {
    const fs::path target = dir_ / "owned.csv";
    std::ofstream(target) << "old\n";
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(
            chown(target.c_str(), testing::kUnprivilegedUser, testing::kUnprivilegedGroup), 0);
    }
    const mode_t mode = root ? 02664 : 0640;
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    WriteExportFile(target, "new\n", nullptr);
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(read(target), "new\n");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, mode);
}

// A hard link is a second name of the old file: the export makes a new file, so the other
// name keeps the old content.
TEST_F(ExportFilesTest, HardLinkedTargetIsDetached) {
    const fs::path target = dir_ / "scan.csv";
    std::ofstream(target) << "old\n";
    fs::create_hard_link(target, dir_ / "other.csv");
    WriteExportFile(target, "new\n", nullptr);
    EXPECT_EQ(read(target), "new\n");
    EXPECT_EQ(read(dir_ / "other.csv"), "old\n");
}

struct SameFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // in the test's folder
    const char* first;
    const char* second;
    bool same;
};

class SameFileTable : public ExportFilesTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTable, ComparesAfterLinks) {
    const SameFileCase& c = GetParam();
    c.make(dir_);
    EXPECT_EQ(SameFile(dir_ / c.first, dir_ / c.second), c.same);
    // The command line's names are mostly relative, and nothing of them may exist yet.
    const fs::path saved = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(SameFile(c.first, c.second), c.same) << "relative";
    fs::current_path(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SameFileTable,
    ::testing::Values(
        SameFileCase{"SameName", [](const fs::path&) {}, "a.svg", "a.svg", true},
        SameFileCase{"OtherNames", [](const fs::path&) {}, "a.svg", "b.svg", false},
        SameFileCase{"DotSegments", [](const fs::path& d) { fs::create_directory(d / "x"); },
                     "x/../a.svg", "a.svg", true},
        SameFileCase{"SymbolicLinkToAFile",
                     [](const fs::path& d) {
                         std::ofstream(d / "p.txt") << "x";
                         fs::create_symlink("p.txt", d / "link.txt");
                     },
                     "link.txt", "p.txt", true},
        SameFileCase{"DanglingLinkToTheOtherName",
                     [](const fs::path& d) { fs::create_symlink("new.csv", d / "link.csv"); },
                     "link.csv", "new.csv", true},
        SameFileCase{"HardLink",
                     [](const fs::path& d) {
                         std::ofstream(d / "p.txt") << "x";
                         fs::create_hard_link(d / "p.txt", d / "q.txt");
                     },
                     "q.txt", "p.txt", true},
        SameFileCase{"ExistingAndNew", [](const fs::path& d) { std::ofstream(d / "p.txt") << "x"; },
                     "p.txt", "q.txt", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayNameCase {
    const char* name;
    std::string path;
    std::string shown;
};

class DisplayNameTable : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayNameTable, KeepsAMessageOnOneLine) {
    EXPECT_EQ(DisplayName(GetParam().path), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayNameTable,
    ::testing::Values(DisplayNameCase{"Plain", "out/scan.csv", "out/scan.csv"},
                      DisplayNameCase{"SpacesQuotesAndCyrillic", "мой \"график\".svg",
                                      "мой \"график\".svg"},
                      DisplayNameCase{"Newline", "a\nb.csv", "\"a\\nb.csv\""},
                      DisplayNameCase{"TabAndQuote", "a\t\"b", "\"a\\t\\\"b\""},
                      DisplayNameCase{"Escape", "a\x1b[2Jb", "\"a\\033[2Jb\""},
                      DisplayNameCase{"BackslashWithNewline", "a\\\n", "\"a\\\\\\n\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemReason, FollowsTheLocalesLanguage) {
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    const locale_t russian =
        newlocale(LC_MESSAGES_MASK, "ru_RU.UTF-8", static_cast<locale_t>(nullptr));
    if (russian != static_cast<locale_t>(nullptr)) {
        freelocale(russian);
        EXPECT_EQ(SystemReason(ENOENT), "Нет такого файла или каталога");
    }
    if (saved) {
        setenv("LC_ALL", previous.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(SystemReason(0), "причина неизвестна");
}

}  // namespace
}  // namespace modal
