// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: a scan gives the same bytes on standard output, standard error and in its CSV
// export, and the same exit status, whatever --jobs says: finished scans, early stops,
// refusals, and faults next to stops that the runs ahead find before the scan gets there.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/example_text.h"

namespace modal::testing {
namespace {

// A plant whose gains are simple: Ku = a2 = 1, a1 = 0, so Ke = alfa^3.
const char* const kUnitPlant =
    "[Data]\nx1=1\nf0=0\nKu=1\nKf=0\npart=0.5\nu0=1000\n"
    "[L1P]\na2=1\na1=0\n"
    "[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.5\n"
    "[Model]\nfactor=1\ntfinite=2\n";

// `base` with some of its lines "key=value" replaced.
std::string With(const char* base, const std::vector<std::string>& replacements) {
    std::istringstream lines(base);
    std::string text, line;
    while (std::getline(lines, line)) {
        for (const std::string& replacement : replacements) {
            if (line.rfind(replacement.substr(0, replacement.find('=') + 1), 0) == 0) {
                line = replacement;
            }
        }
        text += line + '\n';
    }
    return text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "(no file)";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct JobsCase {
    const char* name;
    std::string params;
    int exitStatus;  // the same with every --jobs
    friend void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.name; }
};

class BatchJobs : public BatchCommandLine, public ::testing::WithParamInterface<JobsCase> {
  protected:
    struct Outcome {
        ProcessOutcome process;
        std::string csv;
    };

    // The scan with --jobs `jobs` (none when empty), its CSV export removed afterwards.
    Outcome scan(const std::string& jobs) {
        std::vector<std::string> arguments = {"--batch", "--params", "p.txt", "--csv", "scan.csv"};
        if (!jobs.empty()) arguments.insert(arguments.end(), {"--jobs", jobs});
        Outcome outcome{run(arguments), ReadFile(dir_ / "scan.csv")};
        std::filesystem::remove(dir_ / "scan.csv");
        return outcome;
    }
};

TEST_P(BatchJobs, OutputDoesNotDependOnTheThreads) {
    writeParams("p.txt", GetParam().params);
    const Outcome one = scan("1");
    ASSERT_EQ(one.process.exitStatus, GetParam().exitStatus) << one.process.err;
    for (const std::string jobs : {"2", "3", "4", ""}) {
        SCOPED_TRACE("--jobs " + (jobs.empty() ? std::string("by default") : jobs));
        const Outcome many = scan(jobs);
        EXPECT_EQ(many.process.exitStatus, one.process.exitStatus);
        EXPECT_EQ(many.process.out, one.process.out);
        EXPECT_EQ(many.process.err, one.process.err);
        EXPECT_EQ(many.csv, one.csv);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchJobs,
    ::testing::Values(
        // Exceeds u0 at 1.6, abandoned at 2.0.
        JobsCase{"ShippedExample", kExampleText, 0},
        // Hundreds of degrees: the window of runs ahead turns over many times.
        JobsCase{"ManyDegrees", With(kExampleText, {"alfastep=0.002"}), 0},
        JobsCase{"ControlAbove1000",
                 With(kExampleText,
                      {"part=0.001", "factor=2", "alfa1=12", "alfa2=20", "alfastep=1", "u0=2000"}),
                 0},
        JobsCase{"FirstRunAbandoned", With(kExampleText, {"alfa1=0.1", "tfinite=1000000"}), 0},
        JobsCase{"EmptyRange", With(kExampleText, {"alfa1=3", "alfa2=1"}), 0},
        // Refused where alfa stops growing, after the degrees before.
        JobsCase{"StepLostAfterARun", With(kExampleText, {"alfa1=1.5", "alfastep=2.5e-45"}), 1},
        JobsCase{"ZeroStep", With(kExampleText, {"alfastep=0"}), 1},
        JobsCase{"TimeStalls", With(kExampleText, {"part=0"}), 1},
        JobsCase{"RefusedUpFront", With(kExampleText, {"x1=0"}), 1},
        // Faults of the gains: at the first degree, mid-way, and ahead of an abandoned run
        // (one step of 20 s abandons -1; 0 would divide by zero).
        JobsCase{"FaultAtTheFirstDegree", With(kExampleText, {"alfa1=0"}), 1},
        JobsCase{"FaultMidScan", With(kUnitPlant, {"alfa1=-1", "alfa2=1", "part=1", "tfinite=1"}),
                 1},
        JobsCase{"FaultAheadOfAnAbandonedRun",
                 With(kUnitPlant, {"alfa1=-1", "alfa2=1", "alfastep=1", "part=20", "tfinite=20"}),
                 0},
        // Ke overflows at 1e13: reached after 1, not after 4, whose control passes 1000.
        JobsCase{"OverflowAfterARun", With(kUnitPlant, {"alfa1=1", "alfa2=1e30", "alfastep=1e13"}),
                 1},
        JobsCase{"OverflowAheadOfAControlStop",
                 With(kUnitPlant, {"alfa1=4", "alfa2=1e30", "alfastep=1e13"}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal::testing
