// SPDX-License-Identifier: GPL-3.0-or-later
// --identify end to end: the lines of the shipped step tests, the --set arguments fed back
// to a scan under a locale that writes decimals with ",", the refusals of the data file and
// of the command line, the CSV and the plot, and a fit stopped by SIGINT.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/folder_files.h"
#include "support/process_runner.h"
#include "support/terminal_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using modal::testing::BatchCommandLine;
using modal::testing::FolderEntries;
using modal::testing::LocaleAvailable;
using modal::testing::ProcessOutcome;
using modal::testing::RunningProcess;

// Runs the program with --batch --identify on step-test data and checks the plant it reports, its
// refusals, its exports, its progress on a terminal and its stop on SIGINT. The data are shipped
// examples copied into the test's folder, small files written in place, or long records computed
// by writeLongStepTest. linesOf and setArguments take the output apart, so that the --set line of
// one run can be passed to a scan as it stands. The bound here limits two waits of the SIGINT test
// separately: for the child's first line and, after the signal, for its end.
constexpr auto kEndBound = 120s;

class BatchIdentify : public BatchCommandLine {
  protected:
    // The shipped step test `name`, copied into the test's folder.
    std::string example(const std::string& name) {
        // Without an overwrite option copy_file throws if the target exists, so a test copies a
        // given example once and reuses the returned name. That name is relative, and the program
        // prints it as it was given.
        fs::copy_file(fs::path(MODAL_EXAMPLES) / name, dir_ / name);
        return name;
    }

    std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // The newline that ends the text adds no empty element, so back() is the last line
        // printed.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The arguments of the "Для расчета:" line: "--set", "Data.Ku=…" and so on.
    std::vector<std::string> setArguments(const std::string& out) {
        const std::vector<std::string> lines = linesOf(out);
        // The words from the first "--set" on alternate between the option and its assignment. If
        // the line has no "--set", substr throws and the test fails there.
        std::istringstream words(lines.back().substr(lines.back().find("--set")));
        std::vector<std::string> arguments;
        for (std::string word; words >> word;) arguments.push_back(word);
        return arguments;
    }
};

TEST_F(BatchIdentify, GivesBackTheCleanExamplesPlant) {
    const ProcessOutcome outcome =
        runAlone({"--batch", "--identify", example("step-test-clean.csv")});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "Идентификация объекта по данным step-test-clean.csv: 401 точек, t от 0.000 до "
              "20.000 сек");
    // The clean data must give the plant's values exactly as printed; just the widths of the 95%
    // intervals are left open, and the character class also admits forms such as 3e-05.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("Ku=2 ± [0-9.e-]+, a2=1 ± [0-9.e-]+, "
                                                      "a1=3 ± [0-9.e-]+, part=0.5 ± [0-9.e-]+ "
                                                      "сек \\(95%\\)")))
        << lines[1];
    // The text after the first comma is left out of the comparison.
    EXPECT_EQ(lines[2].substr(0, lines[2].find(',')), "Совпадение с данными 100.0%");
    EXPECT_EQ(lines[3],
              "Для расчета: --set Data.Ku=2 --set L1P.a2=1 --set L1P.a1=3 --set Data.part=0.5");
    // No parameter file is looked for, read or written.
    EXPECT_EQ(FolderEntries(dir_),
              (std::set<std::string>{"modal-synthesis", "step-test-clean.csv"}));
}

// Under a locale that writes "0,8", the --set line is written so, and the scan fed with it
// takes the very values the fit found (its echo shows them rounded to three decimals).
TEST_F(BatchIdentify, SetArgumentsWorkAsTheyStandUnderACommaLocale) {
    const std::string locale = "ru_RU.UTF-8";
    if (!LocaleAvailable(locale)) GTEST_SKIP() << locale << " is not installed";
    const ProcessOutcome fitted =
        run({"--batch", "--identify", example("step-test-noisy.csv")}, locale);
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.err;
    const std::vector<std::string> set = setArguments(fitted.out);
    // Four pairs of "--set" and an assignment, in the order Ku, a2, a1, part.
    ASSERT_EQ(set.size(), 8u);
    double values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // The assignments stand at the odd places 1, 3, 5 and 7. From "Data.Ku=0,79" this keeps
        // "0,79", and the comma then becomes a point for std::stod in the test's own process.
        std::string value = set[2 * i + 1].substr(set[2 * i + 1].find('=') + 1);
        ASSERT_NE(value.find(','), std::string::npos) << value;
        value[value.find(',')] = '.';
        values[i] = std::stod(value);
    }
    // The degree is typed with a comma too. The fitted arguments set Ku, a2, a1 and part, while
    // x1, f0, Kf and u0 remain those of the parameter file.
    std::vector<std::string> scan{"--batch", "--params", exampleParams(), "--alfa", "1,6"};
    scan.insert(scan.end(), set.begin(), set.end());
    const ProcessOutcome scanned = run(scan, locale);
    ASSERT_EQ(scanned.exitStatus, 0) << scanned.err;
    char echo[200];
    // The echo lists part before a2 and a1, unlike the --set line, hence the indexes 0, 3, 1, 2.
    std::snprintf(echo, sizeof echo,
                  "x1=1.000 f0=0.000 Ku=%.3f Kf=0.000 part=%.3f u0=2.000 a2=%.3f a1=%.3f",
                  values[0], values[3], values[1], values[2]);
    EXPECT_EQ(linesOf(scanned.out)[1], echo);
    // The other lines keep ".".
    EXPECT_NE(linesOf(fitted.out)[1].find("Ku=0.79"), std::string::npos) << fitted.out;
}

TEST_F(BatchIdentify, WritesTheSetArgumentsWithAPointUnderAPointLocale) {
    const ProcessOutcome fitted = run({"--batch", "--identify", example("step-test-noisy.csv")});
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.err;
    // Goes through the option words as well as the assignments; a comma in any of them fails.
    for (const std::string& argument : setArguments(fitted.out))
        EXPECT_EQ(argument.find(','), std::string::npos) << argument;
}

// "t,x" data: the step is --step-size's, so a step twice as large halves Ku.
TEST_F(BatchIdentify, TakesTheStepSizeOfTwoColumnData) {
    // The output depends on the gain times the step: 2 · 1 without the option and 1 · 2 with it
    // describe the same record. The lags and the dead time do not change with the scale.
    const ProcessOutcome outcome =
        runAlone({"--batch", "--identify", example("step-test-clean.csv"), "--step-size", "2"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(linesOf(outcome.out).back(),
              "Для расчета: --set Data.Ku=1 --set L1P.a2=1 --set L1P.a1=3 --set Data.part=0.5");
}

TEST_F(BatchIdentify, RefusesADataFileNamingItsLine) {
    writeParams("bad.csv", "t,u,x\n0,0,0\n1,1,0\n1,1,0\n");
    const ProcessOutcome outcome = run({"--batch", "--identify", "bad.csv", "--csv", "fit.csv"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "modal-synthesis: bad.csv:4: время не возрастает\n");
    EXPECT_FALSE(fs::exists(dir_ / "fit.csv"));
}

TEST_F(BatchIdentify, RefusesAMissingDataFile) {
    const ProcessOutcome outcome = run({"--batch", "--identify", "missing.csv"});
    EXPECT_EQ(outcome.exitStatus, 2);
    // Compares the beginning of the message; the reason that follows the file name is not pinned.
    EXPECT_EQ(outcome.err.rfind("modal-synthesis: файл данных не читается: missing.csv: ", 0), 0u)
        << outcome.err;
}

// `message` is the expected first line of standard error without the program's name, which the
// test puts in front. PrintTo makes the test framework show a case by its name.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchIdentifyUsage : public BatchCommandLine,
                           public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BatchIdentifyUsage, IsRefusedWithItsReason) {
    // The data file exists in every case, so a refusal cannot be put down to its absence.
    writeParams("d.csv", "0,1\n");
    const ProcessOutcome outcome = run(GetParam().arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    // Text after the first line is ignored. Without a newline, find gives npos and substr keeps
    // the whole text.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')),
              "modal-synthesis: " + GetParam().message);
}

// WithParams and WithReport expect the same text because one message lists all the options that do
// not go with --identify. Neither p.txt nor any export is created for these cases: the command
// line alone decides them. The last two guard files against being written over, the data by the
// table and the table by the plot.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchIdentifyUsage,
    ::testing::Values(
        UsageCase{"WithoutBatch",
                  {"--identify", "d.csv"},
                  "--identify и --step-size используются только вместе с --batch"},
        UsageCase{"StepSizeAlone",
                  {"--batch", "--step-size", "2"},
                  "--step-size задает ступеньку данных --identify"},
        UsageCase{"StepSizeNotANumber",
                  {"--batch", "--identify", "d.csv", "--step-size", "two"},
                  "величина ступеньки two не число"},
        UsageCase{"WithParams",
                  {"--batch", "--identify", "d.csv", "--params", "p.txt"},
                  "--identify подбирает объект по данным без файла параметров: --params, --set, "
                  "--alfa, --response, --exact-delay, --refine, --margins, --jobs и --report к "
                  "нему не относятся"},
        UsageCase{"WithReport",
                  {"--batch", "--identify", "d.csv", "--report", "r.pdf"},
                  "--identify подбирает объект по данным без файла параметров: --params, --set, "
                  "--alfa, --response, --exact-delay, --refine, --margins, --jobs и --report к "
                  "нему не относятся"},
        UsageCase{"CsvOverTheData",
                  {"--batch", "--identify", "d.csv", "--csv", "d.csv"},
                  "--csv называет файл данных: d.csv"},
        UsageCase{"CsvAndPlotOneFile",
                  {"--batch", "--identify", "d.csv", "--csv", "o.svg", "--plot", "o.svg"},
                  "--csv и --plot называют один и тот же файл: o.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchIdentify, WritesTheSamplesTheModelAndTheResidualsToCsv) {
    const ProcessOutcome outcome =
        run({"--batch", "--identify", example("step-test-noisy.csv"), "--csv", "fit.csv"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    std::ifstream csv(dir_ / "fit.csv");
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "t,x,x_model,residual");
    int rows = 0;
    for (; std::getline(csv, line); ++rows) {
        double t, x, model, residual;
        char comma;
        std::istringstream cells(line);
        // The formatted reads take a number and a separator in turn; a row with too few cells
        // leaves the stream failed, which the assertion below catches.
        cells >> t >> comma >> x >> comma >> model >> comma >> residual;
        ASSERT_TRUE(cells) << line;
        // The tolerance is relative, so the columns must be written with nearly full precision: at
        // x = 0.8 it is 8e-13, and at x = 0 the residual must match exactly.
        EXPECT_NEAR(residual, x - model, 1e-12 * std::abs(x)) << line;
        EXPECT_LT(std::abs(residual), 1.5) << line;
    }
    // The header was read before the loop, so this counts one row per sample.
    EXPECT_EQ(rows, 601);
}

#ifdef MODAL_HAVE_WINDOW
TEST_F(BatchIdentify, DrawsTheFitAsSvgOrPng) {
    const std::string data = example("step-test-clean.csv");
    for (const std::string name : {"fit.svg", "fit.png"}) {
        const ProcessOutcome outcome = run({"--batch", "--identify", data, "--plot", name});
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        std::ifstream in(dir_ / name, std::ios::binary);
        // Eight bytes are the length of the PNG signature, compared whole below; for SVG the first
        // five are enough.
        std::string head(8, '\0');
        in.read(head.data(), 8);
        if (name == "fit.svg") {
            EXPECT_EQ(head.substr(0, 5), "<?xml");
        } else {
            EXPECT_EQ(head, "\x89PNG\r\n\x1A\n");
        }
    }
}
#endif

// A step test of `count` samples every millisecond: a lag of 2 s behind a dead time of 0.5 s.
void writeLongStepTest(const fs::path& path, int count) {
    std::ofstream out(path);
    for (int k = 0; k < count; ++k) {
        // Computed from the index and not summed, so rounding does not build up over the record.
        const double t = k * 0.001;
        // The input steps at 0.5 s and the output starts to move at 1 s. With s = t - 1 it is s -
        // 2(1 - exp(-s/2)), a ramp behind a lag: about 0.736 at s = 2.
        const double x = t < 1 ? 0 : (t - 1) - 2 * (1 - std::exp(-(t - 1) / 2));
        // The stream writes six significant digits, which keep the milliseconds up to 999.999 s.
        // Past a million samples neighbouring times would print alike, and the program refuses
        // times that do not increase. The longest record here ends at 499.999 s.
        out << t << ',' << (t >= 0.5 ? 1 : 0) << ',' << x << '\n';
    }
}

// On a terminal, standard error shows the reading's and then the fit's progress, erased
// before the lines that follow; standard output is as without a terminal.
TEST_F(BatchIdentify, TerminalShowsTheReadingAndTheFit) {
    // 200 s of samples, long enough for both progress texts to appear.
    writeLongStepTest(dir_ / "long.csv", 200'000);
    const modal::testing::TerminalOutcome outcome = modal::testing::RunWithTerminalStandardError(
        MODAL_EXECUTABLE, {"--batch", "--identify", "long.csv"}, dir_);
    if (!outcome.terminalAvailable) GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(outcome.exitStatus, 0);
    const std::string& shown = outcome.terminal;
    EXPECT_EQ(shown.rfind("\rЧтение данных: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\rПодбор параметров, прошло "), std::string::npos) << shown;
    // The last byte is a carriage return, which leaves the cursor at the start of the line for
    // what is printed next.
    EXPECT_EQ(shown.back(), '\r');
    // The same command without a terminal gives the expected standard output.
    EXPECT_EQ(outcome.out, run({"--batch", "--identify", "long.csv"}).out);
}

// A fit of half a million samples takes seconds; a SIGINT stops it as it stops a scan.
TEST_F(BatchIdentify, StopsOnSigintLeavingNoExport) {
    writeLongStepTest(dir_ / "long.csv", 500'000);
    RunningProcess child(MODAL_EXECUTABLE,
                         {"--batch", "--identify", "long.csv", "--csv", "fit.csv"}, dir_);
    // Waiting for the line about the data means the file has been read, so the signal arrives
    // during the fit and not while the program starts.
    ASSERT_TRUE(child.waitForOutput("Идентификация объекта по данным long.csv", kEndBound));
    child.sendSignal(SIGINT);
    const ProcessOutcome outcome = child.finish(kEndBound);
    // The process must end by the signal itself, as a shell or script that started it would
    // expect, and not with an ordinary exit status.
    EXPECT_EQ(outcome.signal, SIGINT) << "exit status " << outcome.exitStatus;
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
    // The data file alone remains: neither fit.csv nor a temporary file.
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"long.csv"});
}

}  // namespace
