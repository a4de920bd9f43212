// SPDX-License-Identifier: GPL-3.0-or-later
// The batch exports: CSV of the scan's points, and their failure modes.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/export_target_tests.h"
#include "support/float_csv.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ExportFormat;
using modal::testing::ExportTarget;
using modal::testing::ProcessOutcome;

// Runs the program as a child process with --batch and an export option, and checks what its user
// sees: the exit status, the log, the message and the files left behind. readCsv turns an export
// back into float rows and fixed3 prints their values with the log's three decimals, so that the
// table and the log can be compared. The tests then go through an open descriptor, an empty scan,
// folders that cannot take the file and a scan that fails. A closing table holds the option
// combinations refused with status 2. The ExportTarget tests shared between formats are
// instantiated here for CSV.
INSTANTIATE_TEST_SUITE_P(Csv, ExportTarget, ::testing::Values(ExportFormat{"Csv", "--csv", ".csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CsvRow {
    float alfa, e, uMax, u0;
};

// Rows keep the file's order, which the search for the first exceedance relies on; the header line
// is handed back through `header` for the caller to check.
std::vector<CsvRow> readCsv(const fs::path& path, std::string& header) {
    std::vector<CsvRow> rows;
    for (const auto& [alfa, e, uMax, u0] : modal::testing::ReadFloatCsv<4>(path, header)) {
        rows.push_back({alfa, e, uMax, u0});
    }
    return rows;
}

// Gives 1.9f as "1.900", whatever the locale, because std::to_chars writes a point. The longest
// float needs 44 characters (sign, 39 digits, point, three decimals), so the buffer suffices and
// the error code needs no check.
std::string fixed3(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

TEST_F(BatchCommandLine, CsvHoldsOneRowPerPlottedDegreeMatchingTheLog) {
    const fs::path csv = dir_ / "scan.csv";
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", csv.string()});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;

    std::string header;
    const std::vector<CsvRow> rows = readCsv(csv, header);
    EXPECT_EQ(header, "alfa,e,uMax,u0");
    // 0.4, 0.5, ... 1.9: with the example's dead time the run at alfa 2 diverges and ends
    // the scan.
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front().alfa, 0.4f);
    // Later degrees may carry float rounding, as 1.60000026 does for 1.6, so the last one is
    // compared at three decimals, while the first must equal 0.4f exactly.
    EXPECT_EQ(fixed3(rows.back().alfa), "1.900");

    // The minimum and the first exceedance of u0 the log reports are rows of the file.
    const CsvRow* minimum = &rows.front();
    const CsvRow* firstAbove = nullptr;
    for (const CsvRow& row : rows) {
        // Strict comparisons: of equal minima the earliest row stays, and a row whose uMax just
        // equals u0 is no exceedance.
        if (row.e < minimum->e) minimum = &row;
        if (!firstAbove && row.uMax > row.u0) firstAbove = &row;
        EXPECT_EQ(row.u0, 2.0f);
    }
    // An assertion and not an expectation, since the pointer is dereferenced below.
    ASSERT_NE(firstAbove, nullptr);
    EXPECT_NE(outcome.out.find("Минимум e=" + fixed3(minimum->e) +
                               " достигнут при alfa=" + fixed3(minimum->alfa)),
              std::string::npos);
    EXPECT_NE(outcome.out.find("При alfa=" + fixed3(firstAbove->alfa) +
                               " max(u)=" + fixed3(firstAbove->uMax) + " стал больше чем u0=2.000"),
              std::string::npos);
}

// An open descriptor named through /proc (as /dev/stdout is) is written to, not replaced
// by a new file: here standard output, a file that already holds the log.
TEST_F(BatchCommandLine, CsvToAnOpenDescriptorFollowsTheLog) {
    // This first run supplies both halves of the expected text: its log, and its table from
    // scan.csv.
    const ProcessOutcome toFile =
        run({"--batch", "--params", exampleParams(), "--csv", (dir_ / "scan.csv").string()});
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.err;
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", "/proc/self/fd/1"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.out, toFile.out + modal::testing::ReadBytes(dir_ / "scan.csv"));
    EXPECT_EQ(modal::testing::FolderEntries(dir_), std::set<std::string>{"scan.csv"});
}

TEST_F(BatchCommandLine, CsvOfAnEmptyScanIsTheHeaderAlone) {
    // The range starts above its end, so there is no degree to compute; that is a success with no
    // rows, not an error.
    const fs::path params = writeParams("p.txt", "[alfa]\nalfa1=2\nalfa2=1\n");
    const fs::path csv = dir_ / "empty.csv";
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--csv", csv.string()});
    EXPECT_EQ(outcome.exitStatus, 0);
    std::ifstream file(csv);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "alfa,e,uMax,u0\n");
}

TEST_F(BatchCommandLine, UnwritableExportFailsAfterTheLogAndLeavesNoFile) {
    const fs::path csv = dir_ / "no-such-folder" / "scan.csv";
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", csv.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find(csv.string()), std::string::npos) << outcome.err;
    // The optimum's line is in the output, so the failed export did not cost the user the scan's
    // results.
    EXPECT_NE(outcome.out.find("Для оптимальной степени устойчивости"), std::string::npos);
    EXPECT_FALSE(fs::exists(csv));
}

TEST_F(BatchCommandLine, ExportIntoAReadOnlyFolderLeavesNothingBehind) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    // Copied while root: the unprivileged user may not reach the checkout.
    const std::string example = exampleParamsCopy();
    lonelyExecutable();
    // Root writes into read-only folders: the folder is the unprivileged user's own.
    modal::testing::RunAsUnprivileged(
        [&] {
            // Read and execute let the owner list and enter the folder but not create a file in
            // it.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            const ProcessOutcome outcome =
                runAlone({"--batch", "--params", example, "--csv", (folder / "scan.csv").string()});
            // Write permission returns before the checks, so the folder does not stay locked
            // whatever they find.
            fs::permissions(folder, fs::perms::owner_all);
            EXPECT_EQ(outcome.exitStatus, 1);
            EXPECT_TRUE(fs::is_empty(folder));
        },
        {folder});
}

TEST_F(BatchCommandLine, FailedScanWritesNoExportAndKeepsAnOldFile) {
    // A scan starting at degree 0 fails with status 1, before the old table is touched.
    const fs::path params = writeParams("p.txt", "[alfa]\nalfa1=0\nalfa2=1\n");
    const fs::path csv = dir_ / "kept.csv";
    std::ofstream(csv) << "old\n";
    const ProcessOutcome outcome =
        run({"--batch", "--params", params.string(), "--csv", csv.string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    std::ifstream file(csv);
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "old");
}

struct ExportUsageCase {
    const char* name;
    std::vector<std::string> arguments;
    friend void PrintTo(const ExportUsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchExportUsage : public BatchCommandLine,
                         public ::testing::WithParamInterface<ExportUsageCase> {};

TEST_P(BatchExportUsage, IsAUsageError) {
    const ProcessOutcome outcome = runAlone(GetParam().arguments);
    EXPECT_EQ(outcome.exitStatus, 2) << outcome.err;
    // Nothing on standard output shows that the refusal comes before the log begins.
    EXPECT_EQ(outcome.out, "");
}

// Two near misses are worth noting: "10" has no height, and "0x10" is a width of 0 by a height of
// 10, not a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchExportUsage,
    ::testing::Values(
        ExportUsageCase{"CsvWithTypedDegree", {"--batch", "--alfa", "1", "--csv", "a.csv"}},
        ExportUsageCase{"CsvWithoutBatch", {"--csv", "a.csv"}},
        ExportUsageCase{"SizeWithoutPlot", {"--batch", "--size", "10x10"}},
        ExportUsageCase{"UnknownPlotFormat", {"--batch", "--plot", "a.jpg"}},
        ExportUsageCase{"MalformedSize", {"--batch", "--plot", "a.png", "--size", "10"}},
        ExportUsageCase{"ZeroSize", {"--batch", "--plot", "a.png", "--size", "0x10"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
