// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: the Robust section given with --set: the worst case's columns in the scan's CSV
// (after the exact check's and the margins'), the same on one thread and on two, the worst
// case after the analysis of --response, a refused value, and the worst case's dashed curves
// in --plot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/batch_fixture.h"
#include "support/folder_files.h"
#include "support/text_lines.h"

namespace modal::testing {
namespace {

const std::vector<std::string> kRobust = {"--set", "Robust.Msmax=2.5", "--set", "Robust.dKu=10",
                                          "--set", "Robust.dpart=20"};

std::vector<std::string> with(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), kRobust.begin(), kRobust.end());
    return arguments;
}

TEST_F(BatchCommandLine, RobustColumnsFollowEveryOtherColumn) {
    const auto one = dir_ / "one.csv", two = dir_ / "two.csv", plain = dir_ / "plain.csv";
    const ProcessOutcome off = run({"--batch", "--params", exampleParams(), "--margins",
                                    "--exact-delay", "--csv", plain.string()});
    const ProcessOutcome on1 = run(with({"--batch", "--params", exampleParams(), "--margins",
                                         "--exact-delay", "--csv", one.string(), "--jobs", "1"}));
    const ProcessOutcome on2 = run(with({"--batch", "--params", exampleParams(), "--margins",
                                         "--exact-delay", "--csv", two.string(), "--jobs", "2"}));
    ASSERT_EQ(on1.exitStatus, 0) << on1.err;
    ASSERT_EQ(on2.exitStatus, 0) << on2.err;
    EXPECT_EQ(on2.out, on1.out);
    EXPECT_EQ(ReadBytes(two), ReadBytes(one));
    // The log is the scan's own up to its last line.
    EXPECT_EQ(on1.out.substr(0, off.out.size()), off.out);

    const std::vector<std::string> without = LinesOf(ReadBytes(plain));
    const std::vector<std::string> rows = LinesOf(ReadBytes(one));
    ASSERT_EQ(rows.size(), without.size());
    EXPECT_EQ(rows[0], without[0] + ",e_worst,umax_worst,ms_worst");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].substr(0, without[i].size() + 1), without[i] + ",") << i;
    }
    // 1.1, the robust optimum, and 1.9, the last plotted degree: an abandoned corner.
    EXPECT_NE(rows[8].find(",2.81252289,0.665500283,2.47734871"), std::string::npos) << rows[8];
    EXPECT_EQ(rows.back().substr(rows.back().size() - 12), ",inf,inf,inf");
}

TEST_F(BatchCommandLine, RobustColumnsWithoutOtherOptions) {
    const auto csv = dir_ / "scan.csv";
    const ProcessOutcome outcome =
        run(with({"--batch", "--params", exampleParams(), "--csv", csv.string()}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::vector<std::string> rows = LinesOf(ReadBytes(csv));
    ASSERT_EQ(rows.size(), 17u);  // 0.4 to 1.9
    EXPECT_EQ(rows[0], "alfa,e,uMax,u0,e_worst,umax_worst,ms_worst");
    EXPECT_EQ(rows[8], "1.10000014,2.7272675,0.665500283,2,2.81252289,0.665500283,2.47734871");
}

TEST_F(BatchCommandLine, ResponseTellsTheWorstCaseAfterThePoles) {
    const ProcessOutcome plain = run({"--batch", "--params", exampleParams(), "--response", "1.6"});
    const ProcessOutcome robust =
        run(with({"--batch", "--params", exampleParams(), "--response", "1.6"}));
    ASSERT_EQ(robust.exitStatus, 0) << robust.err;
    EXPECT_EQ(robust.out,
              plain.out +
                  "Наихудший случай: e=2.796 при Ku=2.2 a2=1 a1=3 part=0.6; max(u)=2.180 при "
                  "Ku=2.2 a2=1 a1=3 part=0.6; Ms=76.603 при Ku=2.2 a2=1 a1=3 part=0.6\n");
}

TEST_F(BatchCommandLine, NegativeToleranceIsRefusedBeforeTheScan) {
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--set", "Robust.dpart=-3"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(LinesOf(outcome.out).size(), 4u);  // the parameter echo alone
    EXPECT_EQ(outcome.err,
              "Допуск dpart=-3.000% отрицателен: задайте dpart от 0 до значения меньше 100.\n");
}

#ifdef MODAL_HAVE_WINDOW
// How many of the SVG's dashed elements are stroked in `colour` ("#0000ff").
std::size_t DashesIn(const std::string& svg, const std::string& colour) {
    std::size_t count = 0;
    for (std::size_t dashed = svg.find("stroke-dasharray"); dashed != std::string::npos;
         dashed = svg.find("stroke-dasharray", dashed + 1)) {
        const std::size_t start = svg.rfind('<', dashed);
        const std::string element = svg.substr(start, svg.find('>', dashed) - start);
        if (element.find("stroke=\"" + colour + "\"") != std::string::npos) ++count;
    }
    return count;
}

// e's blue and the peak control's green, dashed: the worst case's curves. A section whose
// keys are all 0 draws the plain scan's plot, byte for byte.
TEST_F(BatchCommandLine, PlotDrawsTheWorstCaseDashedInTheCurvesColours) {
    const auto plot = [this](const char* name, std::vector<std::string> extra) {
        const auto path = dir_ / name;
        std::vector<std::string> arguments = {"--batch", "--params", exampleParams(), "--plot",
                                              path.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        EXPECT_EQ(run(arguments).exitStatus, 0);
        return ReadBytes(path);
    };
    const std::string plain = plot("plain.svg", {});
    const std::string zero = plot("zero.svg", {"--set", "Robust.Msmax=0", "--set", "Robust.dKu=0"});
    const std::string robust = plot("robust.svg", kRobust);
    EXPECT_EQ(zero, plain);
    EXPECT_EQ(DashesIn(plain, "#0000ff"), 0u);
    EXPECT_GT(DashesIn(robust, "#0000ff"), 0u);
    EXPECT_GT(DashesIn(robust, "#008000"), DashesIn(plain, "#008000"));
}
#endif

}  // namespace
}  // namespace modal::testing
