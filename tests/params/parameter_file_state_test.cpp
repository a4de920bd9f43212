// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file_state.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// A path made in a fresh folder for one row.
using MakePath = fs::path (*)(const TempDir& dir);

// Checks how a path is classified before it is read as a parameter file, and what message the user
// gets for each class. A row's function builds the path in a fresh temporary folder, the
// classifier runs on it, and both the state and the system's reason are compared. Rows that depend
// on denied permissions run the classifier as an unprivileged user, since root would not be
// denied. The message test needs no files: it passes ready-made results and compares the whole
// text.
struct StateCase {
    const char* name;
    MakePath make;
    ParameterFileState expected;
    const char* reason;  // the system's words expected for an Unreadable path
    bool deniesRootToo;  // false: root reads anything, so the row runs as an unprivileged user
};

// Clears every permission bit and hands the path back, so that a table row can wrap the call that
// makes the file.
fs::path withoutPermission(const fs::path& path) {
    fs::permissions(path, fs::perms::none);
    return path;
}

// Binding is what creates the socket's file; nobody has to listen on it. The row using it expects
// the words of ENXIO, the error Linux gives for opening a socket by its path.
fs::path boundSocket(const TempDir& dir) {
    const fs::path path = dir.path() / "params.sock";
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above and the copy stops one byte short of the array, so the path
    // ends with a NUL.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(descriptor);  // the socket file stays behind
    return path;
}

class ClassifyParameterFileTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(ClassifyParameterFileTest, TellsWhatThePathIs) {
    const StateCase& c = GetParam();
    const TempDir dir;
    // Built before any change of user, so the set-up keeps the rights of the user running the
    // tests.
    const fs::path path = c.make(dir);
    const auto classify = [&] {
        const ParameterFileCheck check = ClassifyParameterFile(path);
        EXPECT_EQ(check.state, c.expected);
        EXPECT_EQ(check.reason, c.reason);
    };
    if (c.deniesRootToo) {
        classify();
    } else {
        modal::testing::RunAsUnprivileged(classify);
    }
    // TempDir removes only what it can list.
    std::error_code ignored;
    // Runs before the folder's destructor, as dir was declared first. Only direct children are
    // reopened, which is enough: the one nested file sits in a folder that is itself a child. The
    // error-code overload matters because changing permissions follows links, and the dangling and
    // looping ones would otherwise throw.
    for (const auto& entry : fs::directory_iterator(dir.path(), ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
}

// A path below a regular file counts as missing, like an absent one, and so does an empty path.
// Links are judged by their target. The reason is filled only for Unreadable and is compared word
// for word, so these rows rely on the system's English messages.
const StateCase kStateCases[] = {
    {"RegularFile", [](const TempDir& d) { return d.Write("p.txt", "[Data]\nx1=1\n"); },
     ParameterFileState::Readable, "", true},
    {"EmptyFile", [](const TempDir& d) { return d.Write("p.txt", ""); },
     ParameterFileState::Readable, "", true},
    {"NullDevice", [](const TempDir&) { return fs::path("/dev/null"); },
     ParameterFileState::Readable, "", true},
    // Classified without opening: a FIFO nobody writes to would block an open.
    {"FifoWithoutWriter",
     [](const TempDir& d) {
         const fs::path path = d.path() / "p.fifo";
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     ParameterFileState::Readable, "", true},
    {"Missing", [](const TempDir& d) { return d.path() / "absent.txt"; },
     ParameterFileState::Missing, "", true},
    {"BelowAFile", [](const TempDir& d) { return d.Write("file.txt", "") / "p.txt"; },
     ParameterFileState::Missing, "", true},
    {"DanglingLink",
     [](const TempDir& d) {
         fs::create_symlink(d.path() / "absent.txt", d.path() / "link.txt");
         return d.path() / "link.txt";
     },
     ParameterFileState::Missing, "", true},
    {"EmptyPath", [](const TempDir&) { return fs::path(); }, ParameterFileState::Missing, "", true},
    {"Directory", [](const TempDir& d) { return d.path(); }, ParameterFileState::Directory, "",
     true},
    {"LinkToDirectory",
     [](const TempDir& d) {
         fs::create_directory_symlink(d.path(), d.path() / "link");
         return d.path() / "link";
     },
     ParameterFileState::Directory, "", true},
    {"LinkLoop",
     [](const TempDir& d) {
         // The two links point at each other, so resolving either never reaches a file and ends in
         // ELOOP. That is an error to report, not a missing file.
         fs::create_symlink(d.path() / "b.txt", d.path() / "a.txt");
         fs::create_symlink(d.path() / "a.txt", d.path() / "b.txt");
         return d.path() / "a.txt";
     },
     ParameterFileState::Unreadable, "Too many levels of symbolic links", true},
    {"Socket", boundSocket, ParameterFileState::Unreadable, "No such device or address", true},
    {"FileWithoutPermission",
     [](const TempDir& d) { return withoutPermission(d.Write("p.txt", "[Data]\nx1=1\n")); },
     ParameterFileState::Unreadable, "Permission denied", false},
    {"FifoWithoutPermission",
     [](const TempDir& d) {
         const fs::path path = d.path() / "p.fifo";
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         // Not opening a FIFO must not hide a denied permission: with its mode cleared it is
         // Unreadable, unlike the FIFO row above.
         return withoutPermission(path);
     },
     ParameterFileState::Unreadable, "Permission denied", false},
    {"InFolderWithoutPermission",
     [](const TempDir& d) {
         fs::create_directory(d.path() / "closed");
         const fs::path path = d.Write("closed/p.txt", "[Data]\nx1=1\n");
         // The folder is closed last, since an ordinary user could not create the file in it
         // afterwards. The file keeps its own permissions; the denial comes from the folder, and
         // must not be taken for a missing file.
         withoutPermission(d.path() / "closed");
         return path;
     },
     ParameterFileState::Unreadable, "Permission denied", false},
};

INSTANTIATE_TEST_SUITE_P(Table, ClassifyParameterFileTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    ParameterFileCheck check;
    const char* expected;
};

class ParameterFileProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// An empty text means there is no problem, as for Readable. Only the Unreadable row carries a
// reason, which follows the path after a colon: "dir/p.txt: Permission denied".
TEST_P(ParameterFileProblemTest, NamesTheCaseAndThePath) {
    const ProblemCase& c = GetParam();
    EXPECT_EQ(ParameterFileProblem("dir/p.txt", c.check), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFileProblemTest,
    ::testing::Values(ProblemCase{"Readable", {ParameterFileState::Readable, ""}, ""},
                      ProblemCase{"Missing",
                                  {ParameterFileState::Missing, ""},
                                  "файл параметров не найден: dir/p.txt"},
                      ProblemCase{"Directory",
                                  {ParameterFileState::Directory, ""},
                                  "файл параметров является папкой: dir/p.txt"},
                      ProblemCase{"Unreadable",
                                  {ParameterFileState::Unreadable, "Permission denied"},
                                  "файл параметров не читается: dir/p.txt: Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
