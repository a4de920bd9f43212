// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: --report after a scan and after --response, read back with poppler's tools as a
// reader of the file would read it: its texts, its pages, its fonts and that its charts are
// drawn, not pasted in as pictures; and the rules every export follows.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/export_target_tests.h"
#include "support/folder_files.h"
#include "support/process_runner.h"

namespace modal::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fixed moment: the same report made twice is the same to the byte, as the shared export
// cases compare it.
class FixedReportTime : public ::testing::Environment {
  public:
    void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "1800000000", 1); }
};
const auto* const kFixedReportTime = ::testing::AddGlobalTestEnvironment(new FixedReportTime);

// What a PDF reader makes of a file: its text, its page count, its embedded pictures and
// its fonts.
struct PdfReading {
    std::string text;
    int pages = 0;
    std::vector<std::string> images;  // one line of `pdfimages -list` per picture
    std::vector<std::string> fonts;   // one line of `pdffonts` per font
};

std::vector<std::string> tableRows(const std::string& listing) {
    std::vector<std::string> rows;
    std::istringstream lines(listing);
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        if (++row > 2 && !line.empty()) rows.push_back(line);  // after the head and its rule
    }
    return rows;
}

PdfReading readPdf(const fs::path& pdf) {
    PdfReading reading;
    const ProcessOutcome text = RunProcess("/usr/bin/pdftotext", {"-raw", pdf.string(), "-"});
    EXPECT_EQ(text.exitStatus, 0) << "pdftotext (poppler-utils): " << text.err;
    reading.text = text.out;
    const ProcessOutcome info = RunProcess("/usr/bin/pdfinfo", {pdf.string()});
    EXPECT_EQ(info.exitStatus, 0) << info.err;
    const std::size_t pages = info.out.find("Pages:");
    if (pages != std::string::npos) reading.pages = std::stoi(info.out.substr(pages + 6));
    const ProcessOutcome images = RunProcess("/usr/bin/pdfimages", {"-list", pdf.string()});
    EXPECT_EQ(images.exitStatus, 0) << images.err;
    reading.images = tableRows(images.out);
    const ProcessOutcome fonts = RunProcess("/usr/bin/pdffonts", {pdf.string()});
    EXPECT_EQ(fonts.exitStatus, 0) << fonts.err;
    reading.fonts = tableRows(fonts.out);
    return reading;
}

// The lines of `log`, each of which the report must hold.
std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Every font embedded: a column "emb" that says "yes" (pdffonts' fourth from the right).
void expectFontsEmbedded(const PdfReading& reading) {
    ASSERT_FALSE(reading.fonts.empty());
    for (const std::string& font : reading.fonts) {
        std::istringstream columns(font);
        std::vector<std::string> words;
        for (std::string word; columns >> word;) words.push_back(word);
        ASSERT_GE(words.size(), 6u) << font;
        EXPECT_EQ(words[words.size() - 5], "yes") << font;
    }
}

// A text with every run of spaces and line breaks made one space: a long line reads the same
// however it was wrapped, a table's row (read in the order it is drawn) as
// "b2 0.4394531250 коэффициент при x''".
std::string flat(const std::string& text) {
    std::string result = " ";
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\f';
        if (space && result.back() == ' ') continue;
        result += space ? ' ' : c;
    }
    if (result.back() != ' ') result += ' ';
    return result;
}

// Whether `text` holds `words`, spaced and wrapped in any way.
::testing::AssertionResult holds(const std::string& text, const std::string& words) {
    // Its last word ends where a word of the text ends.
    if (flat(text).find(flat(words).substr(1)) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no \"" << words << "\" in the report";
}

class BatchReport : public BatchCommandLine {
  protected:
    ProcessOutcome report(std::vector<std::string> arguments, const std::string& name) {
        arguments.insert(arguments.begin(), {"--batch", "--params", exampleParams()});
        arguments.push_back("--report");
        arguments.push_back((dir_ / name).string());
        return run(arguments);
    }
};

TEST_F(BatchReport, ScanReportHoldsTheParametersTheChartTheLogAndTheOptimum) {
    const ProcessOutcome outcome = report({}, "scan.pdf");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.out, kExampleScanLog);
    EXPECT_EQ(outcome.err, "");
    const PdfReading pdf = readPdf(dir_ / "scan.pdf");
    const std::string& text = pdf.text;

    EXPECT_EQ(pdf.pages, 3);
    EXPECT_TRUE(pdf.images.empty()) << pdf.images.front();
    expectFontsEmbedded(pdf);
    for (const std::string& expected : std::vector<std::string>{
             "Синтез регулятора модальным методом\n",
             "Файл параметров: " + exampleParams() + "\n",
             "Дата и время: 15.01.2027 08:00 UTC\n",
             "Программа: modal-synthesis ",
             "a2·x''' + a1·x'' + x' = Ku·u(t − part)",
             "u = Ke·(1 − x − b1·x' − b2·x'')",
             "\nKu 2 коэффициент усиления объекта\n",
             "\npart 0.5 запаздывание, сек\n",
             "\nalfastep 0.1 шаг степени устойчивости\n",
             "\ndt 0.025 шаг интегрирования part/factor, сек\n",
             "Зависимость e(alfa)",
             "alfaопт=alfa**=1.600",
             "Оптимальная степень устойчивости alfaопт=1.60000\n",
             "\nKe 2.04800 коэффициент усиления регулятора\n",
             "\nb2 0.4394531250 коэффициент при x''\n",
             "\nb1 1.6308591366 коэффициент при x'\n",
             "Переходный процесс при alfa=1.600",
             "Перерегулирование 1.12%, максимум x=1.0112 при t=5.250 сек\n",
             "по амплитуде 2.94 дБ",
             "по фазе 18.25°",
             "Годограф Найквиста",
             "Ms=4.488",
             "Доминирующие полюса с запаздыванием: -0.3931 ± 2.3429j, затухание 0.165\n",
             "Страница 1 из 3",
             "Страница 3 из 3",
         }) {
        EXPECT_TRUE(holds(text, expected));
    }
    for (const std::string& line : linesOf(kExampleScanLog)) {
        EXPECT_TRUE(holds(text, line));
    }
    EXPECT_EQ(text.find("Робастность"), std::string::npos);
    EXPECT_EQ(text.find("Уточненный оптимум"), std::string::npos);
}

TEST_F(BatchReport, ResponseReportTellsTheDegreeAskedForWithTheLinesItLogs) {
    const ProcessOutcome outcome = report({"--response", "1.3", "--exact-delay"}, "one.pdf");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const PdfReading pdf = readPdf(dir_ / "one.pdf");
    const std::string& text = pdf.text;

    EXPECT_EQ(pdf.pages, 3);
    EXPECT_TRUE(pdf.images.empty());
    expectFontsEmbedded(pdf);
    EXPECT_TRUE(holds(text, "Степень устойчивости alfa=1.30000\n"));
    // The typed degree's log gives b2 and b1 to 5 decimals; the report gives every digit.
    EXPECT_TRUE(holds(text, "b2 0.4096495211 коэффициент при x''"));
    const std::vector<std::string> lines = linesOf(outcome.out);
    // After the echo and the degree's gains, every line of the analysis is in the report.
    ASSERT_GT(lines.size(), 6u);
    for (std::size_t i = 5; i < lines.size(); ++i) {
        EXPECT_TRUE(holds(text, lines[i]));
    }
    EXPECT_EQ(text.find("Построение графика"), std::string::npos);
    EXPECT_EQ(text.find("Журнал построения графика"), std::string::npos);
}

TEST_F(BatchReport, RefinedRobustScanReportsTheSectionTheRefinementAndTheWorstCase) {
    const ProcessOutcome outcome = report({"--refine", "--set", "Robust.Msmax=2.5", "--set",
                                           "Robust.dKu=10", "--set", "Robust.dpart=20"},
                                          "robust.pdf");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::string text = readPdf(dir_ / "robust.pdf").text;

    EXPECT_TRUE(holds(text, "\nMsmax 2.5 наибольший допустимый пик чувствительности\n"));
    EXPECT_TRUE(holds(text, "dKu 10% допуск на Ku"));
    EXPECT_TRUE(holds(text, "da2 0% допуск на a2"));
    EXPECT_TRUE(holds(text, "\nУточненный оптимум\n"));
    EXPECT_TRUE(holds(text, "Уточненная оптимальная степень устойчивости alfaопт=1.587401\n"));
    EXPECT_TRUE(holds(text, "alfaроб=1.100"));
    EXPECT_TRUE(holds(text, "Наихудший случай: e=2.656 при Ku=2.2 a2=1 a1=3 part=0.6;"));
    for (const std::string& line : linesOf(outcome.out)) EXPECT_TRUE(holds(text, line));
}

TEST_F(BatchReport, ScanWithoutACompletedRunSaysThereIsNoOptimum) {
    const std::string params = writeParams(
        "none.txt",
        "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n[alfa]\nalfa1=5\nalfa2=6\n"
        "alfastep=0.5\n[Model]\nfactor=20\ntfinite=30\n");
    const ProcessOutcome outcome =
        run({"--batch", "--params", params, "--report", (dir_ / "none.pdf").string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const PdfReading pdf = readPdf(dir_ / "none.pdf");
    EXPECT_NE(pdf.text.find("Оптимальная степень устойчивости не определена"), std::string::npos)
        << pdf.text;
    EXPECT_EQ(pdf.text.find("Коэффициенты регулятора"), std::string::npos);
}

TEST_F(BatchReport, StoppedScanWritesNoReportAndKeepsTheOldOne) {
    writeParams("long.txt",
                "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                "[alfa]\nalfa1=0.4\nalfa2=1.5\nalfastep=0.00001\n"
                "[Model]\nfactor=20\ntfinite=10000\n");
    std::ofstream(dir_ / "kept.pdf") << "old report\n";
    RunningProcess child(MODAL_EXECUTABLE,
                         {"--batch", "--params", "long.txt", "--report", "kept.pdf"}, dir_);
    ASSERT_TRUE(child.waitForOutput("Выполняю расчет...\n", 60s));
    child.sendSignal(SIGINT);
    const ProcessOutcome outcome = child.finish(60s);

    EXPECT_EQ(outcome.signal, SIGINT);
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
    EXPECT_EQ(ReadBytes(dir_ / "kept.pdf"), "old report\n");
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"long.txt", "kept.pdf"}));
}

TEST_F(BatchReport, ReportFollowsTheOtherExportsAllOrNone) {
    std::ofstream(dir_ / "kept.svg") << "old picture\n";
    // The report cannot be written into a folder that is not there: the plot stays as it was.
    const fs::path missing = dir_ / "missing" / "r.pdf";
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--plot", (dir_ / "kept.svg").string(),
             "--report", missing.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, kExampleScanLog);
    EXPECT_NE(outcome.err.find("Не удалось записать файл " + missing.string() + ": "),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(dir_ / "kept.svg"), "old picture\n");
}

struct ReportUsageCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name; "PARAMS" is the example
    const char* refusal;
    friend void PrintTo(const ReportUsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchReportUsage : public BatchReport,
                         public ::testing::WithParamInterface<ReportUsageCase> {};

TEST_P(BatchReportUsage, IsRefusedAsAUsageErrorWritingNothing) {
    // Named as a report could be, so that one may name it.
    const fs::path params = dir_ / "params.pdf";
    fs::copy_file(exampleParams(), params);
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        arguments.push_back(argument == "PARAMS" ? params.string() : argument);
    }
    const std::string before = ReadBytes(params);
    const ProcessOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    std::string refusal = GetParam().refusal;
    if (const std::size_t at = refusal.find("PARAMS"); at != std::string::npos) {
        refusal.replace(at, 6, params.string());
    }
    EXPECT_EQ(outcome.err.rfind("modal-synthesis: " + refusal + "\n", 0), 0u) << outcome.err;
    EXPECT_EQ(ReadBytes(params), before);
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"params.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchReportUsage,
    ::testing::Values(
        ReportUsageCase{
            "WithoutBatch", {"--report", "r.pdf"}, "--report используется только вместе с --batch"},
        ReportUsageCase{"WithTypedDegree",
                        {"--batch", "--alfa", "1", "--report", "r.pdf"},
                        "--report сохраняет отчет построения графика или --response, а не --alfa"},
        ReportUsageCase{"NotAPdfName",
                        {"--batch", "--report", "r.svg"},
                        "отчет сохраняется в файл с расширением .pdf: r.svg"},
        ReportUsageCase{"Twice",
                        {"--batch", "--report", "a.pdf", "--report", "b.pdf"},
                        "параметр --report задан дважды"},
        ReportUsageCase{"OverTheParameterFile",
                        {"--batch", "--params", "PARAMS", "--report", "PARAMS"},
                        "--report называет файл параметров: PARAMS"},
        ReportUsageCase{
            "SameFileAsTheCsv",
            {"--batch", "--params", "PARAMS", "--csv", "same.pdf", "--report", "same.pdf"},
            "--csv и --report называют один и тот же файл: same.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plot and a report are told apart by their names' extensions, unless a link makes them one.
TEST_F(BatchReport, PlotNamingTheReportThroughALinkIsRefused) {
    fs::create_symlink("same.pdf", dir_ / "same.svg");
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--plot", "same.svg", "--report", "same.pdf"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err.rfind("modal-synthesis: --plot и --report называют один и тот же файл: "
                                "same.pdf\n",
                                0),
              0u)
        << outcome.err;
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"same.svg"});
}

// What every export does to its file, for the report too.
INSTANTIATE_TEST_SUITE_P(Report, ExportTarget,
                         ::testing::Values(ExportFormat{"Report", "--report", ".pdf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal::testing
