// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line end to end, without a display: the --params refusals, Qt's own
// options passed to Qt, and the user's parameter file made from the example at the start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::ChildProcess;
using modal::testing::ReadBytes;
using namespace std::chrono_literals;

// Generous: the machine may be busy; a program that keeps running past it is a failure.
constexpr auto kEndTimeout = 60s;

// Whether the main thread of `pid` is blocked in poll, as an event loop waiting for events
// is. True when the kernel does not tell (no /proc/<pid>/syscall): the wait is then skipped,
// and only a build that fails before the test's signal is seen.
bool waitsForEvents(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(file >> number)) return true;
#ifdef __NR_poll
    if (number == __NR_poll) return true;
#endif
    return number == __NR_ppoll;
}

// A copy of the program in a prefix of its own (prefix/bin) with the library of its window
// where an installation puts it, a home, and no display.
class WindowCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = modal::MakeUniqueFolder("window-cli-" + modal::CurrentTestName());
        fs::create_directories(dir_ / "prefix" / "bin");
        fs::create_directories(home());
        fs::copy_file(MODAL_EXECUTABLE, program());
        const fs::path library = dir_ / "prefix" / "bin" / MODAL_GUI_LIBRARY_FROM_BIN;
        fs::create_directories(library);
        fs::copy_file(MODAL_GUI_LIBRARY, library / MODAL_GUI_LIBRARY_FILE_NAME);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path program() const { return dir_ / "prefix" / "bin" / "modal-synthesis"; }
    fs::path home() const { return dir_ / "home"; }
    fs::path homeConfigFile() const {
        return home() / ".config" / "modal-synthesis" / "modal-synthesis.txt";
    }

    // No DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM: only -platform can make a window.
    std::vector<std::string> environment(const std::string& xdgConfigHome = "") const {
        std::vector<std::string> variables{"HOME=" + home().string(), "LC_ALL=C.UTF-8"};
        if (!xdgConfigHome.empty()) variables.push_back("XDG_CONFIG_HOME=" + xdgConfigHome);
        return variables;
    }

    bool homeIsEmpty() const { return fs::is_empty(home()); }

    fs::path dir_;
};

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    const char* message;                 // after "modal-synthesis: "; "@" as above
    bool needsNonRoot = false;           // root reads any file: run as an unprivileged user
};

class WindowRefusal : public WindowCommandLine, public ::testing::WithParamInterface<RefusalCase> {
  protected:
    std::string expand(std::string text) const {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
            text.replace(at, 1, dir_.string());
            at += dir_.string().size();
        }
        return text;
    }
    void expectRefusal(const std::vector<std::string>& arguments, const RefusalCase& c);
};

TEST_P(WindowRefusal, EndsWithStatusTwoAndAMessageWithoutADisplay) {
    const RefusalCase& c = GetParam();
    std::ofstream(dir_ / "locked.txt") << "[Data]\n";
    fs::permissions(dir_ / "locked.txt", fs::perms::none);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(expand(argument));
    if (c.needsNonRoot) {
        // The child's output files and its home are made in the folder.
        modal::testing::RunAsUnprivileged([&] { expectRefusal(arguments, c); }, {dir_});
    } else {
        expectRefusal(arguments, c);
    }
}

void WindowRefusal::expectRefusal(const std::vector<std::string>& arguments, const RefusalCase& c) {
    ChildProcess child(program(), arguments, environment(), dir_);
    const auto status = child.waitForEnd(kEndTimeout);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n"
                                    << child.standardError();
    const std::string err = child.standardError();
    EXPECT_EQ(WEXITSTATUS(*status), 2) << err;
    EXPECT_NE(err.find("modal-synthesis: " + expand(c.message) + "\nИспользование: "),
              std::string::npos)
        << err;
    EXPECT_EQ(child.standardOutput(), "");
    EXPECT_TRUE(homeIsEmpty()) << "a refused start created files";
}

const RefusalCase kRefusals[] = {
    {"MissingFile", {"--params", "@/missing.txt"}, "файл параметров не найден: @/missing.txt"},
    {"Folder", {"--params", "@"}, "файл параметров является папкой: @"},
    {"UnreadableFile",
     {"--params=@/locked.txt"},
     "файл параметров не читается: @/locked.txt: Permission denied",
     true},
    {"MissingFileAfterQtOption",
     {"-platform", "offscreen", "--params", "@/missing.txt"},
     "файл параметров не найден: @/missing.txt"},
    {"UnknownOptionThatQtLeaves",
     {"-platform", "offscreen", "--no-such-option"},
     "неизвестный параметр --no-such-option"},
    {"UnknownOptionWithoutAnyDisplay",
     {"--no-such-option"},
     "неизвестный параметр --no-such-option"},
    {"BatchTakesNoQtOption",
     {"--batch", "-platform", "offscreen"},
     "неизвестный параметр -platform"},
    {"BatchOnlyOption",
     {"--alfa", "1"},
     "--alfa, --response, --csv, --plot, --size, --jobs и --exact-delay используются только "
     "вместе с --batch"},
};
INSTANTIATE_TEST_SUITE_P(Table, WindowRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    bool installedExample;  // prefix/share/modal-synthesis/modal-synthesis.txt exists
    bool xdgConfigHome;     // XDG_CONFIG_HOME names a folder of its own
};

class WindowStart : public WindowCommandLine, public ::testing::WithParamInterface<StartCase> {};

// `-platform offscreen` reaches Qt (without it there is no display to open), and the window
// makes the user's file from the example before it opens; it then runs until it is ended.
TEST_P(WindowStart, PassesQtOptionsOnAndMakesTheUsersFile) {
    const StartCase& c = GetParam();
    const std::string installedText = "[Data]\n; the installed example\nKu=4\n";
    if (c.installedExample) {
        fs::create_directories(dir_ / "prefix" / "share" / "modal-synthesis");
        std::ofstream(dir_ / "prefix" / "share" / "modal-synthesis" / "modal-synthesis.txt")
            << installedText;
    }
    const fs::path xdg = dir_ / "xdg";
    const fs::path userFile =
        c.xdgConfigHome ? xdg / "modal-synthesis" / "modal-synthesis.txt" : homeConfigFile();

    ChildProcess child(program(), {"-platform", "offscreen"},
                       environment(c.xdgConfigHome ? xdg.string() : ""), dir_);
    const auto deadline = std::chrono::steady_clock::now() + kEndTimeout;
    while (!fs::exists(userFile) && child.running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(fs::exists(userFile)) << child.standardError();
    // The window is built once the program waits for events: a failure there would have
    // ended the program by itself.
    while (child.running() && !waitsForEvents(child.pid()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(child.running()) << child.standardError();
    child.sendSignal(SIGTERM);
    const auto status = child.waitForEnd(kEndTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << child.standardError();

    EXPECT_EQ(ReadBytes(userFile),
              c.installedExample ? installedText : ReadBytes(MODAL_EXAMPLE_PARAMS));
    EXPECT_EQ(child.standardOutput(), "");
}

const StartCase kStarts[] = {
    {"InstalledExampleIntoHomeConfig", true, false},
    {"BuiltInExampleIntoXdgConfigHome", false, true},
};
INSTANTIATE_TEST_SUITE_P(Table, WindowStart, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// Batch never makes a file it was not asked for: without one it reads the defaults.
TEST_F(WindowCommandLine, BatchWithoutAnyFileReadsTheDefaultsAndCreatesNothing) {
    ChildProcess child(program(), {"--batch", "--alfa", "1"}, environment(), dir_);
    const auto status = child.waitForEnd(kEndTimeout);
    ASSERT_TRUE(status.has_value() && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << child.standardError();
    EXPECT_NE(child.standardOutput().find("x1=0.100 f0=0.100 Ku=0.100"), std::string::npos);
    EXPECT_TRUE(homeIsEmpty());
}

// The lookup order as batch sees it: the user's file, then a file beside the program first.
TEST_F(WindowCommandLine, BatchReadsTheUsersFileUnlessOneLiesBesideTheProgram) {
    const fs::path xdg = dir_ / "xdg";
    fs::create_directories(xdg / "modal-synthesis");
    std::ofstream(xdg / "modal-synthesis" / "modal-synthesis.txt") << "[Data]\nKu=3\n";
    {
        ChildProcess child(program(), {"--batch", "--alfa", "1"}, environment(xdg.string()), dir_);
        ASSERT_TRUE(child.waitForEnd(kEndTimeout).has_value());
        EXPECT_NE(child.standardOutput().find("Ku=3.000"), std::string::npos)
            << child.standardOutput() << child.standardError();
    }
    std::ofstream(dir_ / "prefix" / "bin" / "modal-synthesis.txt") << "[Data]\nKu=5\n";
    ChildProcess child(program(), {"--batch", "--alfa", "1"}, environment(xdg.string()), dir_);
    ASSERT_TRUE(child.waitForEnd(kEndTimeout).has_value());
    EXPECT_NE(child.standardOutput().find("Ku=5.000"), std::string::npos)
        << child.standardOutput() << child.standardError();
}

}  // namespace
