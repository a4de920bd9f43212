// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command line end to end: the real executable, its streams and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/batch_command_line.h"
#include "support/batch_fixture.h"
#include "support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::LocaleAvailable;
using modal::testing::ProcessOutcome;
using modal::testing::RunProcess;

using modal::testing::kDefaultEcho;

TEST_F(BatchCommandLine, ScansTheShippedExampleBesideTheExecutable) {
    // No --params is given: the file is found because it lies beside the executable and bears its
    // name with .txt added.
    fs::copy_file(exampleParams(), dir_ / "modal-synthesis.txt");
    const ProcessOutcome outcome = runAlone({"--batch"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, modal::testing::kExampleScanLog);
}

TEST_F(BatchCommandLine, MissingFileBesideTheExecutableGivesDefaults) {
    // The copy has no parameter file beside it. No working folder is passed, so the child runs in
    // the folder of the test process.
    const ProcessOutcome outcome = RunProcess(lonelyExecutable(), {"--batch", "--alfa", "1"});
    EXPECT_EQ(outcome.exitStatus, 0);
    // Standard error notes that no file was found.
    EXPECT_EQ(outcome.err.rfind(modal::kParameterFileNotFoundStart, 0), 0u) << outcome.err;
    // A missing file here is not an error: the defaults are echoed and the gains computed, in
    // contrast to a file named by --params, whose absence ends with status 2.
    EXPECT_EQ(outcome.out, kDefaultEcho +
                               "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 "
                               "b1=-7.00000\n");
}

// One row of the table: the typed text and the locale go in, the exit status and the exact content
// of both streams are expected. PrintTo makes GoogleTest show the row's name instead of its raw
// bytes.
struct TypedDegreeCase {
    const char* name;
    const char* text;
    const char* locale;
    int exitStatus;
    const char* lastOutLine;  // after the four echo lines; empty when none
    const char* err;
    friend void PrintTo(const TypedDegreeCase& c, std::ostream* os) { *os << c.name; }
};

class BatchTypedDegree : public BatchCommandLine,
                         public ::testing::WithParamInterface<TypedDegreeCase> {};

TEST_P(BatchTypedDegree, WritesGainsOrTheBoxTextToTheRightStream) {
    const TypedDegreeCase& c = GetParam();
    // Locales differ between machines, so a row whose locale is not installed is skipped, not
    // failed. This must come before the run, which could not show the comma rule without it.
    if (!LocaleAvailable(c.locale)) GTEST_SKIP() << c.locale << " is not installed";
    // Every value at its default; one key written out, so that no warning about a file
    // without known keys comes on standard error.
    const fs::path params = writeParams("none.txt", "[Model]\nfactor=10\n");
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--alfa", c.text}, c.locale);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    // Compared whole, so a successful row also proves that nothing was written to standard error.
    EXPECT_EQ(outcome.err, c.err);
    // An empty lastOutLine stands for no gains, and then no line end is expected either. The echo
    // is required in every row, because the parameters are read and logged before the typed text
    // is judged.
    const std::string gains = *c.lastOutLine ? std::string(c.lastOutLine) + "\n" : "";
    EXPECT_EQ(outcome.out, kDefaultEcho + gains);
}

// The expected gains fit Ke = alfa^3, b2 = (3*alfa - 1)/Ke and b1 = (3*alfa^2 - 10)/Ke. For alfa =
// 2.5 that gives Ke = 15.625, b2 = 6.5/15.625 = 0.416 and b1 = 8.75/15.625 = 0.56. With alfa = 0,
// Ke is 0 and the division faults. The decimal separator follows the locale, so "2,5" is a number
// under ru_RU and not under C, while surrounding spaces and an exponent are accepted. 1e39 is a
// valid number but exceeds single range.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchTypedDegree,
    ::testing::Values(
        TypedDegreeCase{"One", "1", "C.UTF-8", 0,
                        "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000",
                        ""},
        TypedDegreeCase{"MinusOne", "-1", "C.UTF-8", 0,
                        "Для степени устойчивости alfa=-1.00000 Ke=-1.00000 b2=4.00000 b1=7.00000",
                        ""},
        TypedDegreeCase{"CommaUnderPoint", "2,5", "C.UTF-8", 1, "",
                        "Надо указать степень устойчивости\n"},
        TypedDegreeCase{"PointUnderComma", "2.5", "ru_RU.UTF-8", 1, "",
                        "Надо указать степень устойчивости\n"},
        TypedDegreeCase{"CommaUnderComma", "2,5", "ru_RU.UTF-8", 0,
                        "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000",
                        ""},
        TypedDegreeCase{"Spaces", " 2.5 ", "C.UTF-8", 0,
                        "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000",
                        ""},
        TypedDegreeCase{"Exponent", "1e1", "C.UTF-8", 0,
                        "Для степени устойчивости alfa=10.00000 Ke=1000.00000 b2=0.02900 "
                        "b1=0.29000",
                        ""},
        TypedDegreeCase{"Empty", "", "C.UTF-8", 1, "", "Надо указать степень устойчивости\n"},
        TypedDegreeCase{"Zero", "0", "C.UTF-8", 1, "", "Floating point division by zero.\n"},
        TypedDegreeCase{"BeyondSingle", "1e39", "C.UTF-8", 1, "", "Floating point overflow.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCommandLine, CommaLocaleReadsCommaFileAndStillPrintsPoints) {
    if (!LocaleAvailable("ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    // The two values use different separators, so one file shows both an accepted and a rejected
    // number under the comma locale.
    const fs::path params = writeParams("comma.txt", "[Data]\npart=0,5\nx1=0.5\n");
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--alfa", "1"}, "ru_RU.UTF-8");
    EXPECT_EQ(outcome.exitStatus, 0);
    // part=0,5 is read; x1=0.5 is not a number under "," and takes its default.
    EXPECT_NE(outcome.out.find("x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.500 u0=0.100"),
              std::string::npos)
        << outcome.out;
    // Output keeps the decimal point whatever the locale, so logs from different machines can be
    // compared.
    EXPECT_NE(outcome.out.find("Кратность dt=10 dt=0.0500 сек tfinite=10.00 сек"),
              std::string::npos);
}

TEST_F(BatchCommandLine, FaultWhileReadingEndsBeforeTheEcho) {
    // factor=0 faults while the parameters are being read, so not even the echo is written.
    const fs::path params = writeParams("p.txt", "[Model]\nfactor=0\n");
    const ProcessOutcome outcome = run({"--batch", "--params", params.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Floating point division by zero.\n");
}

TEST_F(BatchCommandLine, FaultDuringTheScanKeepsTheLinesAlreadyWritten) {
    // The scan begins at alfa = 0, which faults just as a typed 0 does, but only after the echo
    // and the line announcing the calculation. Both must remain on standard output; neither may be
    // lost with the failure.
    const fs::path params = writeParams("p.txt", "[alfa]\nalfa1=0\nalfa2=1\n");
    const ProcessOutcome outcome = run({"--batch", "--params", params.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, kDefaultEcho + "Выполняю расчет...\n");
    EXPECT_EQ(outcome.err, "Floating point division by zero.\n");
}

TEST_F(BatchCommandLine, NonAdvancingScanIsRefusedInRussianNamingTheStep) {
    // Starting at 1 with a step of 0 the scan would not arrive at 2, so the program has to refuse
    // it instead of looping.
    const fs::path params = writeParams("p.txt", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=0\n");
    const ProcessOutcome outcome = run({"--batch", "--params", params.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find("alfastep"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.back(), '\n');
    // The message closes with a full stop directly followed by the line end.
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - 2), ".\n");
}

// One misuse of the command line. The argument "<dir>" is a placeholder for the test's folder, and
// errContains needs to be only a part of the message.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    const char* errContains;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchUsage : public BatchCommandLine, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsage, ReportsUsageErrorsWithStatusTwo) {
    const UsageCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    // The table is built before any test has its folder, so the real path can be put in only here.
    // The change is made on a copy because the parameter is const.
    for (auto& argument : arguments) {
        if (argument == "<dir>") argument = dir_.string();
    }
    const ProcessOutcome outcome = runAlone(arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_NE(outcome.err.find(c.errContains), std::string::npos) << outcome.err;
    // A usage error is found before any work starts, so standard output stays empty.
    EXPECT_EQ(outcome.out, "");
}

// For the directory row only "modal-batch-" is expected, a piece of the folder's path, since the
// full path differs from test to test. The last row expects "--batch" although it was not given:
// the message names the option that --alfa needs.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchUsage,
    ::testing::Values(
        UsageCase{"MissingParamsFile", {"--batch", "--params", "no-such.txt"}, 2, "no-such.txt"},
        UsageCase{"ParamsIsADirectory", {"--batch", "--params", "<dir>"}, 2, "modal-batch-"},
        UsageCase{"UnknownOption", {"--batch", "--fast"}, 2, "--fast"},
        UsageCase{"OptionWithoutValue", {"--batch", "--alfa"}, 2, "--alfa"},
        UsageCase{"AlfaWithoutBatch", {"--alfa", "1"}, 2, "--batch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCommandLine, HelpAndVersionSucceedOnStandardOutput) {
    const ProcessOutcome help = runAlone({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--batch"), std::string::npos);
    // A program that is not installed has only its built-in example.
    EXPECT_NE(help.out.find("Пример файла параметров со всеми ключами встроен в программу"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("man modal-synthesis"), std::string::npos) << help.out;
    const ProcessOutcome version = runAlone({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // rfind with position 0 tests for a prefix; the version that follows the name is not compared,
    // so a new release does not break the test.
    EXPECT_EQ(version.out.rfind("modal-synthesis ", 0), 0u);
}

// Installed as PREFIX/bin/modal-synthesis, the help names PREFIX/share/modal-synthesis/
// modal-synthesis.txt, where a command-line user finds every key of the file.
TEST_F(BatchCommandLine, HelpNamesTheInstalledExample) {
    // canonical resolves symbolic links in the path of the temporary folder, which must already
    // exist. The help is compared with this exact path, so a link left in it could make equal
    // places look different.
    const fs::path prefix = fs::canonical(dir_) / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "modal-synthesis");
    const fs::path example = prefix / "share" / "modal-synthesis" / "modal-synthesis.txt";
    fs::copy_file(exampleParams(), example);
    fs::copy_file(MODAL_EXECUTABLE, prefix / "bin" / "modal-synthesis");
    // The working folder is neither bin nor share, so the example has to be found from the place
    // of the executable.
    const ProcessOutcome help =
        RunProcess(prefix / "bin" / "modal-synthesis", {"--help"}, "C.UTF-8", dir_);
    EXPECT_EQ(help.exitStatus, 0);
    // The line end is part of the searched text, so nothing may follow the path on its line; a
    // longer path would not match.
    EXPECT_NE(help.out.find("Пример файла параметров со всеми ключами: " + example.string() + "\n"),
              std::string::npos)
        << help.out;
}

TEST_F(BatchCommandLine, NegativeTypedDegreeIsAValueNotAnOption) {
    // "-1" starts like an option, but after --alfa it must be taken as that option's value.
    const ProcessOutcome outcome = run({"--batch", "--params", exampleParams(), "--alfa", "-1"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_NE(outcome.out.find("alfa=-1.00000"), std::string::npos);
}

}  // namespace
