// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the parameter file: as the exports are written, with its own error text, and the
// check for a change made by another program meanwhile.
#include "params/editing/parameter_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "params/editing/ini_document.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::IniDocument;
using modal::ParameterFileWriteError;
using modal::TakeParameterFileSnapshot;
using modal::TempDir;
using modal::WriteParameterFile;

// Binary mode leaves line ends and the byte order mark untouched for the comparison. A file that
// cannot be opened gives an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder holds only what the test put there: no temporary file left behind.
std::size_t entriesIn(const fs::path& folder) {
    // A default-made iterator marks the end. The count does not go into subfolders, each of which
    // counts as one entry.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Returns the text of the error, or an empty string when the save succeeds. An exception of
// another type passes through and fails the test.
std::string writeError(const fs::path& path, const std::string& text) {
    try {
        WriteParameterFile(path, text);
    } catch (const ParameterFileWriteError& error) {
        return error.what();
    }
    return {};
}

TEST(ParameterFileWriter, EditedFileKeepsEveryOtherByteAndItsPermissions) {
    const TempDir dir;
    const std::string before = "\xEF\xBB\xBF; mine\r\n[Data]\r\nx1=\"1\"\r\nmystery=3\r\n";
    const fs::path file = dir.Write("p.txt", before);
    ::chmod(file.c_str(), 0640);
    // The same path an edit takes in use: snapshot, document, changed text, save.
    IniDocument document(TakeParameterFileSnapshot(file).text);
    document.setValue("Data", "x1", "2");
    WriteParameterFile(file, document.text());
    EXPECT_EQ(contents(file), "\xEF\xBB\xBF; mine\r\n[Data]\r\nx1=\"2\"\r\nmystery=3\r\n");
    // This is mode 0640 spelled out. The saved file must carry the mode of the one it replaces.
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(ParameterFileWriter, MissingFileIsCreatedWithItsFolders) {
    const TempDir dir;
    // Neither of the two folders exists yet, so the writer has to make both.
    const fs::path file = dir.path() / "config" / "modal-synthesis" / "modal-synthesis.txt";
    WriteParameterFile(file, "[Data]\nx1=2\n");
    EXPECT_EQ(contents(file), "[Data]\nx1=2\n");
}

TEST(ParameterFileWriter, SymbolicLinkIsFollowedAndStays) {
    const TempDir dir;
    fs::create_directory(dir.path() / "real");
    const fs::path target = dir.Write("real/p.txt", "[Data]\nx1=1\n");
    const fs::path link = dir.path() / "link.txt";
    // The link's target is relative, so it must be resolved from the link's own folder and not
    // from the working directory.
    fs::create_symlink("real/p.txt", link);
    WriteParameterFile(link, "[Data]\nx1=2\n");
    // Renaming a new file onto the link itself would put a regular file in its place and leave the
    // target with the old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "[Data]\nx1=2\n");
    EXPECT_EQ(entriesIn(dir.path() / "real"), 1u);
}

TEST(ParameterFileWriter, ReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
    const TempDir dir;
    fs::create_directory(dir.path() / "locked");
    const fs::path file = dir.Write("locked/p.txt", "[Data]\nx1=1\n");
    ::chmod(file.c_str(), 0666);
    ::chmod((dir.path() / "locked").c_str(), 0555);
    // Root passes over permission bits, so the check needs an ordinary user. The file itself is
    // writable by everyone (0666). The refusal comes from its folder, whose mode 0555 lets no new
    // entry be made.
    modal::testing::RunAsUnprivileged([&] {
        EXPECT_EQ(writeError(file, "[Data]\nx1=2\n"),
                  "Не удалось записать файл параметров " + file.string() + ": Permission denied");
        EXPECT_EQ(contents(file), "[Data]\nx1=1\n");
        EXPECT_EQ(entriesIn(dir.path() / "locked"), 1u);
    });
}

TEST(ParameterFileWriter, FolderThatCannotBeMadeSaysWhy) {
    const TempDir dir;
    const fs::path blocker = dir.Write("blocker", "");
    // A regular file stands where a folder would be needed, so nothing can be created below it.
    // Only the start of the message is compared, leaving the reason's wording open.
    const std::string message = writeError(blocker / "sub" / "p.txt", "x");
    EXPECT_TRUE(message.starts_with("Не удалось записать файл параметров " +
                                    (blocker / "sub" / "p.txt").string() + ": "))
        << message;
}

TEST(ParameterFileWriter, OnlyARegularFileIsWritten) {
    const TempDir dir;
    const fs::path fifo = dir.path() / "p.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The editor never reads a pipe: its contents belong to the next command.
    const modal::ParameterFileSnapshot opened = TakeParameterFileSnapshot(fifo);
    // The snapshot tells "there, but not a regular file" apart from "not there", and its text
    // stays empty. Opening a pipe for reading would normally wait for a writer and hang the test.
    EXPECT_TRUE(opened.exists);
    EXPECT_FALSE(opened.regular);
    EXPECT_EQ(opened.text, "");
    // An untouched pipe counts as unchanged, although its contents were not read.
    EXPECT_FALSE(modal::ParameterFileChangedSince(fifo, opened));
    EXPECT_EQ(writeError(fifo, "x"),
              "Не удалось записать файл параметров " + fifo.string() + ": это не обычный файл");
    // A folder gets a reason of its own, different from that of other files that are not regular.
    EXPECT_EQ(writeError(dir.path(), "x"),
              "Не удалось записать файл параметров " + dir.path().string() + ": это папка");
}

TEST(ParameterFileWriter, ChangeMadeMeanwhileIsSeen) {
    const TempDir dir;
    const fs::path file = dir.Write("p.txt", "[Data]\nx1=1\n");
    const modal::ParameterFileSnapshot opened = TakeParameterFileSnapshot(file);
    EXPECT_FALSE(modal::ParameterFileChangedSince(file, opened));
    // Comparing sizes alone would miss this change, as only one digit differs.
    dir.Write("p.txt", "[Data]\nx1=3\n");  // the same size
    EXPECT_TRUE(modal::ParameterFileChangedSince(file, opened));
    dir.Write("p.txt", "[Data]\nx1=1\n");
    // Writing the first contents back counts as no change, so the answer rests on the bytes and
    // not on the time of writing.
    EXPECT_FALSE(modal::ParameterFileChangedSince(file, opened));
    fs::remove(file);
    // Removing the file is a change as well.
    EXPECT_TRUE(modal::ParameterFileChangedSince(file, opened));

    const fs::path absent = dir.path() / "absent.txt";
    const modal::ParameterFileSnapshot none = TakeParameterFileSnapshot(absent);
    EXPECT_FALSE(none.exists);
    EXPECT_FALSE(modal::ParameterFileChangedSince(absent, none));
    dir.Write("absent.txt", "");
    // The new file is empty, just like the text of the snapshot, so only the `exists` flag can
    // show the difference.
    EXPECT_TRUE(modal::ParameterFileChangedSince(absent, none));
}

}  // namespace
