// SPDX-License-Identifier: GPL-3.0-or-later
// The --response command: its log, its CSV of the trajectory, its plot and its refusals.
#include <gtest/gtest.h>

#include <signal.h>
#include "model/gains.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_command_line.h"
#include "export/response_csv.h"
#include "log/log_sink.h"
#include "model/response.h"
#include "params/load_parameters.h"
#include "support/address_space_limit.h"
#include "support/batch_fixture.h"
#include "support/float_csv.h"
#include "support/folder_files.h"
#include "synthesis/analysis/degree_analysis.h"

namespace {

namespace fs = std::filesystem;
using modal::Response;
using modal::ResponseRow;
using modal::testing::BatchCommandLine;
using modal::testing::FolderEntries;
using modal::testing::ProcessOutcome;
using modal::testing::ReadBytes;

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The rows of a response CSV, read back to floats; the header goes to `header`.
std::vector<ResponseRow> readRows(const fs::path& path, std::string& header) {
    std::vector<ResponseRow> rows;
    for (const auto& [t, x, u] : modal::testing::ReadFloatCsv<3>(path, header)) {
        rows.push_back({t, x, u});
    }
    return rows;
}

// The trajectory the core computes for the parameter file at `alfa`.
Response coreResponse(const modal::ParameterSource& source, float alfa) {
    struct : modal::LogSink {
        void appendLine(const std::string&) override {}
    } noLog;
    modal::ModelState state;
    modal::LoadParameters(state, source, noLog);
    return modal::ComputeResponse(state, alfa);
}

// The lines the analysis of that response adds to the log, each ended.
std::string coreAnalysisLines(const modal::ParameterSource& source, float alfa) {
    struct : modal::LogSink {
        void appendLine(const std::string&) override {}
    } noLog;
    modal::ModelState state;
    modal::LoadParameters(state, source, noLog);
    const Response response = modal::ComputeResponse(state, alfa);
    std::string text;
    for (const std::string& line : modal::DegreeAnalysisLines(
             modal::AnalyzeDegree(state, alfa, GainsFor(state, alfa), response))) {
        text += line + "\n";
    }
    return text;
}

struct CsvCase {
    const char* name;
    const char* typed;   // the degree as typed on the command line
    const char* locale;  // the typed degree's decimal separator follows it; the CSV's never
    char separator;      // the locale's
    float alfa;
    bool completes;
    friend void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.name; }
};

class ResponseCsvOfExample : public BatchCommandLine,
                             public ::testing::WithParamInterface<CsvCase> {};

TEST_P(ResponseCsvOfExample, LogsWhatAlfaLogsAndTheAnalysisAndWritesTheCoresRowsExactly) {
    const CsvCase& c = GetParam();
    if (!modal::testing::LocaleAvailable(c.locale)) GTEST_SKIP() << c.locale << " is missing";
    // The shipped example, written with the locale's decimal separator.
    std::string example = ReadBytes(MODAL_EXAMPLE_PARAMS);
    std::replace(example.begin(), example.end(), '.', c.separator);
    const std::string params = writeParams("example.txt", example).string();
    const fs::path csv = dir_ / "response.csv";
    const ProcessOutcome typed = run({"--batch", "--params", params, "--alfa", c.typed}, c.locale);
    const ProcessOutcome outcome = run(
        {"--batch", "--params", params, "--response", c.typed, "--csv", csv.string()}, c.locale);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    // What --alfa logs, then the degree's analysis.
    EXPECT_EQ(outcome.out, typed.out + coreAnalysisLines({params, c.separator}, c.alfa));
    EXPECT_EQ(outcome.err, "");

    const Response expected = coreResponse({params, c.separator}, c.alfa);
    ASSERT_EQ(expected.completed, c.completes) << "the case no longer tests what it names";
    std::string header;
    const std::vector<ResponseRow> rows = readRows(csv, header);
    EXPECT_EQ(header, "t,x,u");
    ASSERT_EQ(rows.size(), expected.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(bits(rows[i].t), bits(expected.rows[i].t)) << "row " << i;
        ASSERT_EQ(bits(rows[i].x), bits(expected.rows[i].x)) << "row " << i;
        ASSERT_EQ(bits(rows[i].u), bits(expected.rows[i].u)) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResponseCsvOfExample,
    ::testing::Values(CsvCase{"Completed", "1.6", "C.UTF-8", '.', 1.6f, true},
                      CsvCase{"CommaUnderCommaLocale", "1,6", "ru_RU.UTF-8", ',', 1.6f, true},
                      // The error integral passes 10: the rows stop before the last step.
                      CsvCase{"Abandoned", "2", "C.UTF-8", '.', 2.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    ResponseRow row;
    const char* line;
    friend void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
};

class ResponseCsvFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ResponseCsvFormat, WritesNineSignificantDigitsOfEachStoredValue) {
    const FormatCase& c = GetParam();
    Response response;
    response.rows = {{0, 0, 0}, c.row};
    EXPECT_EQ(modal::ResponseCsv(response), std::string("t,x,u\n0,0,0\n") + c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, ResponseCsvFormat,
                         ::testing::Values(FormatCase{"NearestFloatsOfDecimals",
                                                      {0.025f, 0.5f, -2.048f},
                                                      "0.0250000004,0.5,-2.0480001"},
                                           FormatCase{"ExponentsBothWays",
                                                      {1e9f, 1e-10f, 3.4e38f},
                                                      "1e+09,1.00000001e-10,3.39999995e+38"},
                                           FormatCase{"SubnormalAndNegativeZero",
                                                      {30.000015f, 1.4e-45f, -0.0f},
                                                      "30.0000153,1.40129846e-45,-0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResponseCsv, OfNoRowsIsTheHeaderAlone) {
    EXPECT_EQ(modal::ResponseCsv(Response{}), "t,x,u\n");
}

// A long response's rows go to the file a block at a time, the same text as a whole, and a
// stop between two blocks ends the writing there instead of after millions of rows.
TEST(ResponseCsv, HandedOnInBlocksAndStoppedBetweenThem) {
    Response response;
    for (int i = 0; i < 100000; ++i) {
        response.rows.push_back({static_cast<float>(i) * 0.025f, 1.0f, -0.5f});
    }
    std::string whole;
    int blocks = 0;
    EXPECT_TRUE(modal::AppendResponseCsv(
        response, nullptr,
        [&](std::string_view block) {
            whole.append(block);
            ++blocks;
        },
        nullptr));
    EXPECT_EQ(whole, modal::ResponseCsv(response));
    EXPECT_GT(blocks, 10);

    std::atomic<bool> stop = false;
    std::string part;
    EXPECT_FALSE(modal::AppendResponseCsv(
        response, nullptr,
        [&](std::string_view block) {
            part.append(block);
            stop = true;
        },
        &stop));
    EXPECT_LT(part.size(), whole.size() / 10);
    EXPECT_EQ(whole.rfind(part, 0), 0u);
}

struct RefusalCase {
    const char* name;
    const char* params;
    const char* typed;
    const char* err;  // the whole of standard error, as an error box would show it
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class ResponseRefusal : public BatchCommandLine,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ResponseRefusal, FailsAfterTheLogAndWritesNoExport) {
    const RefusalCase& c = GetParam();
    const fs::path params = writeParams("p.txt", c.params);
    const fs::path csv = dir_ / "response.csv";
    const ProcessOutcome typed = run({"--batch", "--params", params.string(), "--alfa", c.typed});
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--response", c.typed, "--csv", csv.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, std::string(c.err) + "\n");
    EXPECT_EQ(outcome.out, typed.out);
    EXPECT_FALSE(fs::exists(csv));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResponseRefusal,
    ::testing::Values(
        RefusalCase{"NotANumber", "[Model]\nfactor=10\n", "один",
                    "Надо указать степень устойчивости"},
        RefusalCase{
            "TimeNotPositive", "[Model]\ntfinite=-1\n", "1",
            "Время расчета tfinite=-1.00 сек не положительно: задайте tfinite больше нуля."},
        RefusalCase{"ScaleNotPositive", "[Data]\nx1=0\n", "1",
                    "Масштаб критерия x1=0.000 не положителен: задайте x1 больше нуля."},
        RefusalCase{"DelayLineTooLong", "[Model]\nfactor=10000001\n", "1",
                    "Линия задержки factor=10000001 слишком длинная: задайте factor не больше "
                    "10000000."},
        // 6·10^8 steps would take 7 GB of rows: refused before any is computed.
        RefusalCase{"TooManySteps", "[Data]\npart=0.5\n[Model]\nfactor=10000000\ntfinite=30\n", "1",
                    "Переходный процесс слишком длинный: больше 10000000 шагов интегрирования до "
                    "tfinite=30.00 сек при factor=10000000; уменьшите tfinite или factor."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCommandLine, ResponseWithAlfaIsAUsageError) {
    const ProcessOutcome outcome = runAlone({"--batch", "--alfa", "1", "--response", "1"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
}

// 9.2 million steps to tfinite, then 330 MB of CSV: a second of work, so that a signal sent
// when the gains are logged finds it running.
TEST_F(BatchCommandLine, ResponseEndedBySignalWritesNoExport) {
    writeParams("long.txt",
                "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                "[Model]\nfactor=166666\ntfinite=30\n");
    modal::testing::RunningProcess child(
        MODAL_EXECUTABLE,
        {"--batch", "--params", "long.txt", "--response", "1", "--csv", "response.csv"}, dir_);
    ASSERT_TRUE(child.waitForOutput("Для степени устойчивости", std::chrono::seconds(10)));
    child.sendSignal(SIGTERM);
    const ProcessOutcome outcome = child.finish(std::chrono::seconds(60));
    EXPECT_EQ(outcome.signal, SIGTERM) << "exit status " << outcome.exitStatus;
    EXPECT_EQ(outcome.err, "Расчет прерван\n");
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"long.txt"});
}

struct MemoryCase {
    const char* name;
    std::size_t headroom;  // address space left to the command
    friend void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }
};

// What a long response command gives, run in process under a limit of its address space.
struct LimitedRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The example's plant at 166666 steps per dead time: 9.2 million steps to tfinite, 110 MB
// of rows and some 330 MB of CSV, written to response.csv.
class LongResponse : public BatchCommandLine {
  protected:
    LimitedRun runUnder(std::size_t headroom) {
        modal::CommandLine options;
        options.batch = true;
        options.params = writeParams("p.txt",
                                     "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                                     "[Model]\nfactor=166666\ntfinite=30\n");
        options.response = "1";
        options.csv = dir_ / "response.csv";
        std::ostringstream out, err;
        LimitedRun run;
        {
            const modal::testing::AddressSpaceLimit limit(headroom);
            EXPECT_TRUE(limit.active());
            if (!limit.active()) return run;
            run.status = modal::RunBatch(options, {}, out, err);
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }
};

class ResponseMemory : public LongResponse, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(ResponseMemory, RunningOutNamesTheFailureAndWritesNothing) {
    if (!modal::testing::kAddressSpaceLimitUsable) {
        GTEST_SKIP() << modal::testing::kAddressSpaceLimitUnusable;
    }
    const LimitedRun run = runUnder(GetParam().headroom);
    EXPECT_EQ(run.status, modal::kExitFailure);
    EXPECT_EQ(run.err, "Недостаточно памяти для расчета.\n");
    EXPECT_NE(run.out.find("Для степени устойчивости alfa=1.00000"), std::string::npos) << run.out;
    // No export, no temporary file.
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"p.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, ResponseMemory,
                         ::testing::Values(MemoryCase{"ForTheRows", 64 << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The CSV goes to its file a block of rows at a time: under a limit that holds the rows but
// not the whole text (some 330 MB), the same command writes the file whole.
TEST_F(LongResponse, CsvIsWrittenWithoutHoldingItsWholeText) {
    if (!modal::testing::kAddressSpaceLimitUsable) {
        GTEST_SKIP() << modal::testing::kAddressSpaceLimitUnusable;
    }
    const LimitedRun run = runUnder(300 << 20);
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream csv(dir_ / "response.csv", std::ios::binary);
    const auto lines =
        std::count(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>(), '\n');
    // The header, the initial row and one row per step of 0.5/166666 s up to 30 s.
    EXPECT_GT(lines, 9'000'000);
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"p.txt", "response.csv"}));
}

#ifdef MODAL_HAVE_WINDOW

// The width and height a PNG states in its header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    const auto bigEndian = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | std::uint8_t(png.at(i));
        return value;
    };
    return {bigEndian(16), bigEndian(20)};
}

TEST_F(BatchCommandLine, ResponsePlotsBesideItsCsvAtTheAskedSize) {
    const fs::path csv = dir_ / "response.csv";
    const fs::path svg = dir_ / "response.svg";
    const fs::path png = dir_ / "response.png";
    const std::string params = MODAL_EXAMPLE_PARAMS;
    const ProcessOutcome outcome = run({"--batch", "--params", params, "--response", "1.6", "--csv",
                                        csv.string(), "--plot", svg.string(), "--size", "800x400"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(csv));
    const std::string text = ReadBytes(svg);
    EXPECT_NE(text.find(R"(<svg width="800" height="400")"), std::string::npos);
    EXPECT_NE(text.find("<title>Переходный процесс при alfa=1.600</title>"), std::string::npos);
    // The axis titles in their curves' colours: blue x(t), green u(t). The SVG draws text
    // word by word, each in a group that states its colour.
    for (const auto& [title, colour] : {std::pair{">x(t)<", "#0000ff"},
                                        {">u(t)<", "#008000"},
                                        {">t, <", "#000000"},
                                        {">сек<", "#000000"}}) {
        const std::size_t at = text.find(title);
        ASSERT_NE(at, std::string::npos) << title;
        const std::size_t group = text.rfind("<g ", at);
        const std::string groupTag = text.substr(group, text.find('>', group) - group);
        EXPECT_NE(groupTag.find(std::string("stroke=\"") + colour + '"'), std::string::npos)
            << title << ": " << groupTag;
    }

    const ProcessOutcome asPng =
        run({"--batch", "--params", params, "--response", "1.6", "--plot", png.string()});
    ASSERT_EQ(asPng.exitStatus, 0) << asPng.err;
    EXPECT_EQ(pngSize(ReadBytes(png)), std::make_pair(742u, 337u));
}

// 1.2 million steps drawn all would make an SVG of some 50 MB; thinned to the pixel columns,
// a few points per column are left.
TEST_F(BatchCommandLine, LongResponsePlotIsThinnedToItsColumns) {
    const fs::path params =
        writeParams("p.txt",
                    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n[Model]\nfactor=20000\n"
                    "tfinite=30\n");
    const fs::path svg = dir_ / "response.svg";
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--response", "1", "--plot", svg.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_GT(fs::file_size(svg), 1000u);
    EXPECT_LT(fs::file_size(svg), 500'000u);
}

#endif

}  // namespace
