// SPDX-License-Identifier: GPL-3.0-or-later
// The program end to end: a command that draws nothing loads no Qt library, one that draws
// loads the program's own library from beside the program or from where an installation puts
// it, and a copy of the program without a usable library refuses to draw, naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/folder_files.h"
#include "support/process_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::ChildProcess;
using modal::testing::ProcessOutcome;
using modal::testing::ReadBytes;
using modal::testing::RunProcess;
using namespace std::chrono_literals;

// Generous: the machine may be busy; a program that keeps running past it is a failure.
constexpr auto kEndTimeout = 120s;

// A folder of the test's own, with the example parameters and a step test in it.
class ProgramStart : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = modal::MakeUniqueFolder("gui-start-" + modal::CurrentTestName());
        fs::copy_file(MODAL_EXAMPLE_PARAMS, params());
        fs::copy_file(MODAL_STEP_TEST, stepTest());
        fs::create_directory(dir_ / "home");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path params() const { return dir_ / "params.txt"; }
    fs::path stepTest() const { return dir_ / "step-test.csv"; }

    // "@" in an argument stands for the test's folder.
    std::vector<std::string> expand(const std::vector<std::string>& arguments) const {
        std::vector<std::string> expanded;
        for (std::string argument : arguments) {
            if (const std::size_t at = argument.find('@'); at != std::string::npos) {
                argument.replace(at, 1, dir_.string());
            }
            expanded.push_back(argument);
        }
        return expanded;
    }

    fs::path dir_;
};

// Every library the dynamic loader brings into the program while `arguments` run, as its own
// trace (LD_DEBUG) tells them, and the program's exit status.
struct LoadedLibraries {
    int exitStatus = -1;
    std::string trace;
};

class QtFreeStart : public ProgramStart {
  protected:
    LoadedLibraries run(const std::vector<std::string>& arguments) const {
        const fs::path traces = dir_ / "traces";
        fs::create_directory(traces);
        ChildProcess child(MODAL_EXECUTABLE, expand(arguments),
                           {"HOME=" + (dir_ / "home").string(), "LC_ALL=C.UTF-8", "LD_DEBUG=libs",
                            "LD_DEBUG_OUTPUT=" + (traces / "ld").string()},
                           dir_);
        const auto status = child.waitForEnd(kEndTimeout);
        LoadedLibraries loaded;
        if (status && WIFEXITED(*status)) loaded.exitStatus = WEXITSTATUS(*status);
        for (const auto& entry : fs::directory_iterator(traces)) loaded.trace += ReadBytes(entry);
        return loaded;
    }
};

struct QtFreeCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    int exitStatus;
};

class QtFreeCommand : public QtFreeStart, public ::testing::WithParamInterface<QtFreeCase> {};

TEST_P(QtFreeCommand, LoadsNoQtLibrary) {
    const LoadedLibraries loaded = run(GetParam().arguments);
    EXPECT_EQ(loaded.exitStatus, GetParam().exitStatus);
    // The trace is there: the C library is in every program.
    ASSERT_NE(loaded.trace.find("libc.so"), std::string::npos) << loaded.trace;
    EXPECT_EQ(loaded.trace.find("libQt6"), std::string::npos) << loaded.trace;
    EXPECT_EQ(loaded.trace.find(MODAL_GUI_LIBRARY_FILE_NAME), std::string::npos) << loaded.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QtFreeCommand,
    ::testing::Values(
        QtFreeCase{"OneDegreeScanWithCsv",
                   {"--batch", "--params", "@/params.txt", "--set", "alfa.alfa1=1.2", "--set",
                    "alfa.alfa2=1.25", "--csv", "@/scan.csv"},
                   0},
        QtFreeCase{"TypedDegree", {"--batch", "--params", "@/params.txt", "--alfa", "1.6"}, 0},
        QtFreeCase{
            "ResponseWithCsv",
            {"--batch", "--params", "@/params.txt", "--response", "1.6", "--csv", "@/response.csv"},
            0},
        QtFreeCase{
            "Identify", {"--batch", "--identify", "@/step-test.csv", "--csv", "@/fit.csv"}, 0},
        QtFreeCase{"Help", {"--help"}, 0}, QtFreeCase{"Version", {"--version"}, 0},
        QtFreeCase{"UsageError", {"--batch", "--no-such-option"}, 2},
        QtFreeCase{"WindowWithoutADisplay", {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The same trace shows Qt for a command that draws: the absence above is not the trace's.
TEST_F(QtFreeStart, APlotLoadsTheProgramsLibraryAndQt) {
    const LoadedLibraries loaded =
        run({"--batch", "--params", "@/params.txt", "--response", "1.6", "--plot", "@/r.svg"});
    EXPECT_EQ(loaded.exitStatus, 0);
    EXPECT_NE(loaded.trace.find(MODAL_GUI_LIBRARY_FILE_NAME), std::string::npos);
    EXPECT_NE(loaded.trace.find("libQt6Core"), std::string::npos);
}

// A copy of the program in prefix/bin of the test's folder, as a package installs it.
class ProgramCopy : public ProgramStart {
  protected:
    void SetUp() override {
        ProgramStart::SetUp();
        fs::create_directories(program().parent_path());
        fs::copy_file(MODAL_EXECUTABLE, program());
    }

    fs::path program() const { return dir_ / "prefix" / "bin" / "modal-synthesis"; }
    fs::path besideLibrary() const { return program().parent_path() / MODAL_GUI_LIBRARY_FILE_NAME; }
    fs::path installedLibrary() const {
        return (program().parent_path() / MODAL_GUI_LIBRARY_FROM_BIN / MODAL_GUI_LIBRARY_FILE_NAME)
            .lexically_normal();
    }
    void install(const fs::path& library, const fs::path& place) const {
        fs::create_directories(place.parent_path());
        fs::copy_file(library, place);
    }

    ProcessOutcome run(const fs::path& program, const std::vector<std::string>& arguments,
                       const fs::path& workingDirectory) const {
        return RunProcess(program, expand(arguments), "C.UTF-8", workingDirectory);
    }
};

// Installed, the program finds its library in the private folder and draws what the build
// tree's program draws, byte for byte.
TEST_F(ProgramCopy, InstalledWithItsLibraryDrawsAsTheBuildTreeDoes) {
    install(MODAL_GUI_LIBRARY, installedLibrary());
    const std::vector<std::vector<std::string>> commands = {
        {"--batch", "--params", "@/params.txt", "--plot", "chart.svg"},
        {"--batch", "--params", "@/params.txt", "--response", "1.6", "--plot", "chart.png"},
    };
    for (const std::vector<std::string>& command : commands) {
        const std::string name = command.back();
        fs::create_directory(dir_ / "built");
        fs::create_directory(dir_ / "installed");
        const ProcessOutcome built = run(MODAL_EXECUTABLE, command, dir_ / "built");
        const ProcessOutcome installed = run(program(), command, dir_ / "installed");
        ASSERT_EQ(built.exitStatus, 0) << built.err;
        ASSERT_EQ(installed.exitStatus, 0) << installed.err;
        EXPECT_EQ(installed.out, built.out);
        EXPECT_EQ(installed.err, built.err);
        const std::string picture = ReadBytes(dir_ / "installed" / name);
        EXPECT_FALSE(picture.empty()) << name;
        EXPECT_TRUE(picture == ReadBytes(dir_ / "built" / name)) << name << " differs";
        fs::remove_all(dir_ / "built");
        fs::remove_all(dir_ / "installed");
    }
}

// Every command that draws needs the library; without it, each refuses at once and writes
// nothing.
struct DrawingCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
};

class DrawingWithoutTheLibrary : public ProgramCopy,
                                 public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(DrawingWithoutTheLibrary, FailsNamingWhereTheLibraryShouldBe) {
    ChildProcess child(
        program(), expand(GetParam().arguments),
        {"HOME=" + (dir_ / "home").string(), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen"}, dir_);
    const auto status = child.waitForEnd(kEndTimeout);
    ASSERT_TRUE(status && WIFEXITED(*status)) << child.standardError();
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(child.standardError(),
              "modal-synthesis: не найдена библиотека окна и графиков: нет ни " +
                  installedLibrary().string() + ", ни " + besideLibrary().string() + "\n");
    EXPECT_EQ(child.standardOutput(), "");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"child.err", "child.out", "home", "params.txt",
                                                 "prefix", "step-test.csv"}))
        << "an export was written";
    EXPECT_TRUE(fs::is_empty(dir_ / "home")) << "the window's start made files";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawingWithoutTheLibrary,
    ::testing::Values(
        DrawingCase{"ScanPlot", {"--batch", "--params", "@/params.txt", "--plot", "@/out.svg"}},
        DrawingCase{
            "ResponsePlot",
            {"--batch", "--params", "@/params.txt", "--response", "1.6", "--plot", "@/out.png"}},
        DrawingCase{"Report", {"--batch", "--params", "@/params.txt", "--report", "@/out.pdf"}},
        DrawingCase{"IdentifyPlot",
                    {"--batch", "--identify", "@/step-test.csv", "--plot", "@/out.svg"}},
        DrawingCase{"Window", {}}, DrawingCase{"WindowWithQtOptions", {"-platform", "offscreen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file under the library's name that is not a usable library: the program refuses it,
// naming it, rather than crash.
struct BrokenCase {
    const char* name;
    const char* source;   // copied beside the program; null: a text
    const char* refusal;  // how the message starts, before the file
};

class BrokenLibrary : public ProgramCopy, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLibrary, FailsNamingTheFile) {
    const BrokenCase& c = GetParam();
    if (c.source == nullptr) {
        std::ofstream(besideLibrary()) << "not a library\n";
    } else {
        install(c.source, besideLibrary());
    }
    const ProcessOutcome outcome =
        run(program(), {"--batch", "--params", "@/params.txt", "--plot", "@/out.svg"}, dir_);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err.rfind(
                  std::string("modal-synthesis: ") + c.refusal + besideLibrary().string(), 0),
              0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(dir_ / "out.svg"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLibrary,
    ::testing::Values(
        BrokenCase{"NotALibrary", nullptr, "не загружается библиотека окна и графиков "},
        BrokenCase{"WithoutTheEntryPoint", MODAL_NO_ENTRY_LIBRARY, "в библиотеке окна и графиков "},
        BrokenCase{"OfAnotherVersion", MODAL_OTHER_VERSION_LIBRARY, "библиотека окна и графиков "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
