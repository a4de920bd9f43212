// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program looks for its parameter file, and how it makes the user's file.
#include "location/parameter_file_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::CreateParameterFile;
using modal::LocationEnvironment;
using modal::ParameterFileBeside;
using modal::ParameterFileInUse;
using modal::UserParameterFile;

// Checks which parameter file is chosen and how the user's file is created from given text or from
// the example. Two tables test the pure path rules, for the user's folder and for the name beside
// the program. The LocationFolder tests work on real files in a scratch folder whose bin/ and
// home/ stand in for an installation, so each test sets up the files it needs and then asks for
// the path or the content. The environment is passed in as a value, so the real home folder is not
// consulted by these lookups.
std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, which the exact content and size comparisons rely
    // on.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct UserFileCase {
    const char* name;
    const char* home;
    const char* xdgConfigHome;
    const char* expected;  // empty: no user file
};

class UserParameterFileTest : public ::testing::TestWithParam<UserFileCase> {};

TEST_P(UserParameterFileTest, FollowsTheXdgRules) {
    const UserFileCase& c = GetParam();
    // An empty expected string becomes an empty path, which is how the function reports that there
    // is no user file.
    EXPECT_EQ(UserParameterFile({c.home, c.xdgConfigHome}), fs::path(c.expected));
}

// A relative folder counts as unset: "cfg" falls back to the home folder, while a relative home
// with no XDG folder leaves nothing to use.
const UserFileCase kUserFileCases[] = {
    {"XdgConfigHomeWins", "/home/u", "/cfg", "/cfg/modal-synthesis/modal-synthesis.txt"},
    {"HomeWithoutXdg", "/home/u", "", "/home/u/.config/modal-synthesis/modal-synthesis.txt"},
    {"RelativeXdgIsIgnored", "/home/u", "cfg",
     "/home/u/.config/modal-synthesis/modal-synthesis.txt"},
    {"XdgWithoutHome", "", "/cfg", "/cfg/modal-synthesis/modal-synthesis.txt"},
    {"NoHomeNoXdg", "", "", ""},
    {"RelativeHome", "home", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, UserParameterFileTest, ::testing::ValuesIn(kUserFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A scratch folder per test with a program path in bin/ and a home beside it.
class LocationFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = modal::MakeUniqueFolder("location-" + modal::CurrentTestName());
        // Only the folders are made here. The program file itself is never created, since the
        // lookups take its path alone.
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "home");
    }
    void TearDown() override {
        std::error_code ignored;
        // A read-only folder would keep an ordinary user from deleting what is inside it, so its
        // rights are restored first. Most tests have no such folder, and the error that gives is
        // dropped.
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(dir_);
    }

    fs::path executable() const { return dir_ / "bin" / "modal-synthesis"; }
    fs::path beside() const { return dir_ / "bin" / "modal-synthesis.txt"; }
    // The empty second value leaves XDG_CONFIG_HOME unset, so the user's file lands under
    // home/.config in the scratch folder.
    LocationEnvironment environment() const { return {(dir_ / "home").string(), ""}; }
    // The path comes from the function that the first table checks, so these tests do not repeat
    // its folder rules.
    fs::path userFile() const { return UserParameterFile(environment()); }

    fs::path dir_;
};

TEST_F(LocationFolder, NamedFileComesFirstEvenWithAFileBesideTheProgram) {
    std::ofstream(beside()) << "[Data]\n";
    // named.txt is never created: a file named by the user is returned as given, even when nothing
    // is there.
    EXPECT_EQ(ParameterFileInUse(dir_ / "named.txt", executable(), environment()),
              dir_ / "named.txt");
}

TEST_F(LocationFolder, FileBesideTheProgramComesBeforeTheUsersFile) {
    // Both candidates exist here, so the result shows the order of preference and not just which
    // file was found.
    CreateParameterFile(userFile(), "[Data]\n");
    std::ofstream(beside()) << "[Data]\n";
    EXPECT_EQ(ParameterFileInUse(std::nullopt, executable(), environment()), beside());
}

TEST_F(LocationFolder, DanglingLinkBesideTheProgramStillCounts) {
    // The link's target is missing, so an existence check that follows links would report no file
    // and wrongly move on to the user's file.
    fs::create_symlink(dir_ / "nowhere.txt", beside());
    EXPECT_EQ(ParameterFileInUse(std::nullopt, executable(), environment()), beside());
}

TEST_F(LocationFolder, WithoutAFileBesideTheProgramTheUsersFileIsUsedEvenIfMissing) {
    EXPECT_EQ(ParameterFileInUse(std::nullopt, executable(), environment()), userFile());
    EXPECT_FALSE(fs::exists(userFile())) << "the lookup itself creates nothing";
}

TEST_F(LocationFolder, WithoutAHomeTheMissingFileBesideTheProgramIsUsed) {
    // With both variables empty there is no user path, so the path beside the program is returned
    // although no file is there.
    EXPECT_EQ(ParameterFileInUse(std::nullopt, executable(), {"", ""}), beside());
}

TEST_F(LocationFolder, CreatesTheFolderAndTheFileAndLeavesNoTemporary) {
    // The .config folder does not exist yet, so the call has to make the whole chain of folders as
    // well as the file.
    CreateParameterFile(userFile(), "[Data]\nKu=3\n");
    EXPECT_EQ(readFile(userFile()), "[Data]\nKu=3\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(userFile().parent_path())) {
        ++entries;
    }
    // Exactly one entry means that the file itself is there and no helper file was left next to
    // it.
    EXPECT_EQ(entries, 1);
}

TEST_F(LocationFolder, NeverReplacesAnExistingFile) {
    CreateParameterFile(userFile(), "edited\n");
    // The second call returns without an error and leaves the first text in place; an existing
    // file is not treated as a failure.
    CreateParameterFile(userFile(), "example\n");
    EXPECT_EQ(readFile(userFile()), "edited\n");
    modal::CreateParameterFileFromExample(userFile(), '.');
    EXPECT_EQ(readFile(userFile()), "edited\n");
}

TEST_F(LocationFolder, FolderThatCannotBeMadeIsAClearError) {
    // A regular file takes the name of the folder, so creating the folder fails even for root.
    std::ofstream(dir_ / "home" / ".config") << "a file where the folder should be";
    try {
        CreateParameterFile(userFile(), "text");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The text after the colon is the system's reason and is left open.
        EXPECT_EQ(std::string(error.what())
                      .rfind("Не удалось создать файл параметров " + userFile().string() + ": ", 0),
                  0u)
            << error.what();
    }
}

TEST_F(LocationFolder, FolderWithoutWritePermissionIsAClearError) {
    fs::create_directories(dir_ / "locked");
    // Root writes into any folder: the folder is the unprivileged user's own, read-only.
    modal::testing::RunAsUnprivileged(
        [&] {
            // The execute right stays on so that the existence check below can look inside the
            // folder; without it that check would throw instead of returning false.
            fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
            EXPECT_THROW(CreateParameterFile(dir_ / "locked" / "modal-synthesis.txt", "text"),
                         std::runtime_error);
            EXPECT_FALSE(fs::exists(dir_ / "locked" / "modal-synthesis.txt"));
        },
        {dir_ / "locked"});
}

// The test program is not installed: the example comes from the copy built into it.
TEST_F(LocationFolder, ExampleOfAProgramNotInstalledIsTheShippedOne) {
    modal::CreateParameterFileFromExample(userFile(), '.');
    EXPECT_EQ(readFile(userFile()), readFile(MODAL_EXAMPLE_PARAMS));
}

// The installed example sits in share/ beside the program's bin/: found only when a regular
// file is there.
TEST_F(LocationFolder, InstalledExampleIsTheFileInShareBesideBin) {
    const fs::path installed = dir_ / "share" / "modal-synthesis" / "modal-synthesis.txt";
    EXPECT_EQ(modal::InstalledExampleFile(executable()), std::nullopt);
    // This makes a folder at the very path where the file is expected, not just its parents.
    fs::create_directories(installed);
    EXPECT_EQ(modal::InstalledExampleFile(executable()), std::nullopt) << "a folder is no file";
    // The folder is empty, so a plain remove is enough, and its parent stays for the file written
    // next.
    fs::remove(installed);
    std::ofstream(installed) << "[Data]\n";
    EXPECT_EQ(modal::InstalledExampleFile(executable()), installed);
}

// The example named to the user exists: the installed one, else the one the program was
// built from while it is there, else the README's section, never a path with nothing at it.
TEST_F(LocationFolder, ExampleNamedIsOneThatExists) {
    const fs::path source = dir_ / "source" / "modal-synthesis.txt";
    // Neither candidate exists yet. The test then adds them from the lowest preference to the
    // highest, so each step shows the new one taking over.
    EXPECT_EQ(modal::ExampleToName(executable(), source), modal::kExampleInReadme);
    fs::create_directories(source.parent_path());
    std::ofstream(source) << "[Data]\n";
    EXPECT_EQ(modal::ExampleToName(executable(), source), source.string());
    const fs::path installed = dir_ / "share" / "modal-synthesis" / "modal-synthesis.txt";
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "[Data]\n";
    EXPECT_EQ(modal::ExampleToName(executable(), source), installed.string());
}

// Under a "," locale the user's file holds "part=0,5", so that it reads as the example does.
TEST_F(LocationFolder, ExampleIsWrittenWithTheLocaleSeparator) {
    modal::CreateParameterFileFromExample(userFile(), ',');
    const std::string written = readFile(userFile());
    // The leading line break ties the match to the start of a line, so a longer key that merely
    // ends in "part" does not count.
    EXPECT_NE(written.find("\npart=0,5\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nfactor=20\n"), std::string::npos) << written;
    // Swapping a point for a comma keeps the byte count, so an equal size shows that nothing was
    // added or lost.
    EXPECT_EQ(written.size(), readFile(MODAL_EXAMPLE_PARAMS).size());
}

struct BesideCase {
    const char* name;
    const char* executable;
    const char* expected;
};

class ParameterFileBesideTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ParameterFileBesideTest, ReplacesTheExtension) {
    EXPECT_EQ(ParameterFileBeside(GetParam().executable),
              std::filesystem::path(GetParam().expected));
}

// Only the last extension of the file name is replaced: modal.synthesis.bin gives
// modal.synthesis.txt, and a point in a folder name is left alone.
const BesideCase kBesideCases[] = {
    {"NoExtension", "/opt/modal/modal-synthesis", "/opt/modal/modal-synthesis.txt"},
    {"WindowsStyleExtension", "/opt/modal/modal-synthesis.exe", "/opt/modal/modal-synthesis.txt"},
    {"OnlyTheLastExtension", "/opt/modal/modal.synthesis.bin", "/opt/modal/modal.synthesis.txt"},
    {"PointInFolderName", "/opt/modal.d/modal-synthesis", "/opt/modal.d/modal-synthesis.txt"},
    {"RelativePath", "modal-synthesis", "modal-synthesis.txt"},
};

INSTANTIATE_TEST_SUITE_P(Table, ParameterFileBesideTest, ::testing::ValuesIn(kBesideCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
