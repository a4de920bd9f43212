// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: what the batch line must never do to the user's files, and how it ends
// whatever it waits for: a parameter file that is found but unreadable, a FIFO nobody
// writes, exports naming the parameter file or each other, read-only targets, a file-size
// limit, and exports that fail or are stopped halfway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cli/batch_command_line.h"
#include "support/batch_fixture.h"
#include "support/folder_files.h"
#include "support/process_runner.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::FolderEntries;
using modal::testing::ProcessOutcome;
using modal::testing::ReadBytes;
using modal::testing::RunningProcess;

constexpr std::chrono::milliseconds kEndBound{30000};

std::string usageError(const std::string& message) {
    return "modal-synthesis: " + message + "\n" + modal::UsageLine() + "\n";
}

// The file the lookup finds beside the program: refused like --params when it cannot be
// read, the defaults only when nothing is there.
struct FoundFileCase {
    const char* name;
    enum { Missing, Folder, Unreadable } kind;
    int status;
    const char* message;  // before the path; empty for the defaults
    const char* reason;   // after it
    friend void PrintTo(const FoundFileCase& c, std::ostream* os) { *os << c.name; }
};

class FoundParameterFile : public BatchCommandLine,
                           public ::testing::WithParamInterface<FoundFileCase> {};

TEST_P(FoundParameterFile, IsReadOrRefusedNeverSilentlyReplacedByTheDefaults) {
    const FoundFileCase& c = GetParam();
    lonelyExecutable();
    const fs::path beside = dir_ / "modal-synthesis.txt";
    if (c.kind == FoundFileCase::Folder) fs::create_directory(beside);
    if (c.kind == FoundFileCase::Unreadable) {
        writeParams("modal-synthesis.txt", "[Data]\nx1=1\n");
        fs::permissions(beside, fs::perms::none);
    }
    // Root reads anything: the program runs as nobody there.
    modal::testing::RunAsUnprivileged([&] {
        const ProcessOutcome outcome = runAlone({"--batch", "--alfa", "1"});
        EXPECT_EQ(outcome.exitStatus, c.status) << outcome.err;
        if (std::string(c.message).empty()) {
            EXPECT_EQ(outcome.out.substr(0, modal::testing::kDefaultEcho.size()),
                      modal::testing::kDefaultEcho);
        } else {
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, usageError(std::string(c.message) + beside.string() + c.reason));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, FoundParameterFile,
    ::testing::Values(FoundFileCase{"Missing", FoundFileCase::Missing, 0, "", ""},
                      FoundFileCase{"Folder", FoundFileCase::Folder, 2,
                                    "файл параметров является папкой: ", ""},
                      FoundFileCase{"Unreadable", FoundFileCase::Unreadable, 2,
                                    "файл параметров не читается: ", ": Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exports that would destroy the parameter file or each other are refused before the
// command runs; every file stays as it was.
struct SharedTargetCase {
    const char* name;
    std::vector<std::string> exports;  // arguments after --params params.txt
    const char* message;               // with "@" for the test's folder
    friend void PrintTo(const SharedTargetCase& c, std::ostream* os) { *os << c.name; }
};

class SharedTarget : public BatchCommandLine,
                     public ::testing::WithParamInterface<SharedTargetCase> {};

TEST_P(SharedTarget, IsAUsageErrorThatChangesNothing) {
    const SharedTargetCase& c = GetParam();
    std::ifstream example(exampleParams());
    const std::string params{std::istreambuf_iterator<char>(example), {}};
    writeParams("params.txt", params);
    fs::create_symlink("params.txt", dir_ / "link.txt");
    fs::create_symlink("same.svg", dir_ / "same-link.svg");
    std::vector<std::string> arguments{"--batch", "--params", "params.txt"};
    arguments.insert(arguments.end(), c.exports.begin(), c.exports.end());
    const ProcessOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, usageError(c.message));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadBytes(dir_ / "params.txt"), params);
    EXPECT_EQ(FolderEntries(dir_),
              (std::set<std::string>{"params.txt", "link.txt", "same-link.svg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedTarget,
    ::testing::Values(SharedTargetCase{"CsvIsTheParameterFile",
                                       {"--csv", "params.txt"},
                                       "--csv называет файл параметров: params.txt"},
                      SharedTargetCase{"CsvThroughALinkToTheParameterFile",
                                       {"--csv", "link.txt"},
                                       "--csv называет файл параметров: link.txt"},
                      SharedTargetCase{"CsvAndPlotOneFile",
                                       {"--csv", "same.svg", "--plot", "same.svg"},
                                       "--csv и --plot называют один и тот же файл: same.svg"},
                      SharedTargetCase{"CsvAndPlotOneFileThroughALink",
                                       {"--csv", "same-link.svg", "--plot", "./same.svg"},
                                       "--csv и --plot называют один и тот же файл: ./same.svg"},
                      SharedTargetCase{"ResponseCsvIsTheParameterFile",
                                       {"--response", "1.6", "--csv", "params.txt"},
                                       "--csv называет файл параметров: params.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only file the user keeps is refused as an export error; the other export is not
// written either.
TEST_F(BatchCommandLine, ReadOnlyTargetIsRefusedAndNothingIsWritten) {
    const fs::path csv = dir_ / "kept.csv";
    std::ofstream(csv) << "kept\n";
    fs::permissions(csv, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--plot", "scan.svg", "--csv", "kept.csv"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Не удалось записать файл kept.csv: файл только для чтения.\n");
    EXPECT_EQ(outcome.out, modal::testing::kExampleScanLog);
    EXPECT_EQ(ReadBytes(csv), "kept\n");
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"kept.csv"});
}

// All exports or none: one that cannot be written leaves the other's file as it was.
struct AllOrNoneCase {
    const char* name;
    std::vector<std::string> arguments;  // after --batch --params EXAMPLE
    const char* failing;
    friend void PrintTo(const AllOrNoneCase& c, std::ostream* os) { *os << c.name; }
};

class ExportsAllOrNone : public BatchCommandLine,
                         public ::testing::WithParamInterface<AllOrNoneCase> {};

TEST_P(ExportsAllOrNone, FailureOfOneKeepsTheOther) {
    const AllOrNoneCase& c = GetParam();
    std::ofstream(dir_ / "old.csv") << "old\n";
    std::vector<std::string> arguments{"--batch", "--params", exampleParams()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err.rfind("Не удалось записать файл " + std::string(c.failing) + ": ", 0), 0u)
        << outcome.err;
    EXPECT_EQ(ReadBytes(dir_ / "old.csv"), "old\n");
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"old.csv"});
}

INSTANTIATE_TEST_SUITE_P(Table, ExportsAllOrNone,
                         ::testing::Values(AllOrNoneCase{"ScanPlotInAMissingFolder",
                                                         {"--csv", "old.csv", "--plot",
                                                          "missing/scan.svg"},
                                                         "missing/scan.svg"},
                                           AllOrNoneCase{"ResponsePlotInAMissingFolder",
                                                         {"--response", "1.6", "--csv", "old.csv",
                                                          "--plot", "missing/r.png"},
                                                         "missing/r.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a file-size limit the export fails with its own message (not SIGXFSZ) and leaves
// no temporary file.
TEST_F(BatchCommandLine, FileSizeLimitIsAnExportError) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 10 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", "scan.csv", "--plot", "scan.svg"});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Не удалось записать файл scan.svg: File too large.\n");
    EXPECT_TRUE(FolderEntries(dir_).empty());
}

// A FIFO as the parameter file whose writer has it open but writes nothing: a signal ends
// the wait with the interruption's message and the signal itself.
TEST_F(BatchCommandLine, SignalEndsTheWaitForAFifoParameterFile) {
    const fs::path fifo = dir_ / "params.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RunningProcess child(MODAL_EXECUTABLE, {"--batch", "--params", fifo.string()}, dir_);
    // Opening for writing succeeds only once the program has opened it for reading, after
    // its handlers are in place.
    int writer = -1;
    const auto deadline = std::chrono::steady_clock::now() + kEndBound;
    while ((writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           std::chrono::steady_clock::now() < deadline) {
        usleep(1000);
    }
    ASSERT_GE(writer, 0);
    child.sendSignal(SIGINT);
    const ProcessOutcome outcome = child.finish(kEndBound);
    close(writer);
    EXPECT_EQ(outcome.signal, SIGINT) << "exit status " << outcome.exitStatus;
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
    EXPECT_EQ(outcome.out, "");
}

// The system's reasons in the locale's language: the C library's own translations.
TEST_F(BatchCommandLine, SystemReasonFollowsTheLocale) {
    if (!modal::testing::LocaleAvailable("ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8";
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", "missing/scan.csv"}, "ru_RU.UTF-8");
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err,
              "Не удалось записать файл missing/scan.csv: Нет такого файла или каталога.\n");
}

// A name with a newline stays on the message's one line.
TEST_F(BatchCommandLine, FileNameWithANewlineKeepsTheMessageOnOneLine) {
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", "missing\nfolder/scan.csv"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err,
              "Не удалось записать файл \"missing\\nfolder/scan.csv\": No such file or "
              "directory.\n");
}

}  // namespace
