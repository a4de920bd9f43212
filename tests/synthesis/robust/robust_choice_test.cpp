// SPDX-License-Identifier: GPL-3.0-or-later
// The robust choice over small hand-made scans, and the lines that tell it.
#include "synthesis/robust/robust_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synthesis/robust/robust_report.h"
#include "support/exact_example.h"
#include "support/line_recorder.h"

namespace modal {
namespace {

// Stands for a run that was abandoned or a loop with no finite Ms. The report prints it as a word
// instead of a number, and it compares greater than any finite limit.
constexpr double kInf = INFINITY;

// One degree's worst values as the scan would hand them over. They are doubles, so a row can hold
// 2.9 or infinity without any plant being simulated.
struct Degree {
    float alfa;
    double e, uMax, ms;
};

struct ChoiceCase {
    const char* name;
    // Zero means no limit on Ms: rows with 0 expect no Ms message even when a degree's Ms is
    // infinite.
    float Msmax;
    // Order matters: degrees are added as listed, which decides both the degree named in a limit's
    // message and the winner of a tie in e.
    std::vector<Degree> scan;
    std::vector<std::string> lines;  // after the settings line
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, MeetsEveryLimitAndTellsWhereOneBroke) {
    const ChoiceCase& c = GetParam();
    ModelParameters parameters = exact_test::Example();  // u0 = 2
    // The tolerances 10 and 20 reach only the settings line, which the comparison drops; the worst
    // values come ready-made from the row.
    parameters.robust = {c.Msmax, 10, 0, 0, 20};
    RobustChoice choice(parameters.u0, parameters.robust.Msmax);
    for (const Degree& d : c.scan) {
        // A fresh value for each degree, with the plants left at their defaults because the
        // expected lines name none.
        WorstCase worst;
        worst.e = d.e;
        worst.uMax = d.uMax;
        worst.ms = d.ms;
        choice.add(d.alfa, worst);
    }
    LineRecorder log;
    ReportRobustChoice(parameters, choice, log);
    // Stops the test here on an empty log, since begin() + 1 below would then be past the end.
    ASSERT_FALSE(log.lines.empty());
    // Whole vectors are compared, so a missing, extra or reordered message fails as well as a
    // wrong text.
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 1, log.lines.end()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Choice,
    ::testing::Values(
        ChoiceCase{"BrokenFirstByU0",
                   3,
                   {{0.5f, 5, 1, 2}, {0.6f, 4, 2.5, 2}, {0.7f, 3, 1, 4}, {0.8f, 3.5, 1.5, 2.9}},
                   {"При alfa=0.600 наихудший max(u)=2.500 стал больше чем u0=2.000",
                    "При alfa=0.700 наихудший Ms=4.000 стал больше чем Msmax=3.000",
                    "Робастный оптимум: alfa=0.800, наихудшие e=3.500, max(u)=1.500, Ms=2.900",
                    "Для робастной степени устойчивости alfa=0.80000 Ke=0.25600 "
                    "b2=-1.1718748808 b1=1.7968750000"}},
        ChoiceCase{"BrokenFirstByMs",
                   3,
                   {{0.5f, 5, 1, 3.5}, {0.6f, 4, 1, 2}, {0.7f, 3, kInf, kInf}},
                   {"При alfa=0.500 наихудший Ms=3.500 стал больше чем Msmax=3.000",
                    "При alfa=0.700 наихудший max(u)=бесконечен стал больше чем u0=2.000",
                    "Робастный оптимум: alfa=0.600, наихудшие e=4.000, max(u)=1.000, Ms=2.000",
                    "Для робастной степени устойчивости alfa=0.60000 Ke=0.10800 "
                    "b2=-5.5555548668 b1=0.3703705966"}},
        ChoiceCase{"BothAtOneDegreeControlFirst",
                   3,
                   {{0.5f, 5, 1, 2}, {0.6f, 4, 3, 4}},
                   {"При alfa=0.600 наихудший max(u)=3.000 стал больше чем u0=2.000",
                    "При alfa=0.600 наихудший Ms=4.000 стал больше чем Msmax=3.000",
                    "Робастный оптимум: alfa=0.500, наихудшие e=5.000, max(u)=1.000, Ms=2.000",
                    "Для робастной степени устойчивости alfa=0.50000 Ke=0.06250 "
                    "b2=-12.0000000000 b1=-2.0000000000"}},
        ChoiceCase{"NoneMet",
                   2,
                   {{0.5f, 5, 1, 2.5}, {0.6f, 4, 2.1, 1.5}},
                   {"При alfa=0.500 наихудший Ms=2.500 стал больше чем Msmax=2.000",
                    "При alfa=0.600 наихудший max(u)=2.100 стал больше чем u0=2.000",
                    "Ни одна степень не удовлетворяет ограничениям робастности"}},
        ChoiceCase{"AbandonedCornerIsNeverChosen",
                   0,
                   {{0.5f, 5, 1, 2}, {0.6f, kInf, kInf, kInf}},
                   {"При alfa=0.600 наихудший max(u)=бесконечен стал больше чем u0=2.000",
                    "Робастный оптимум: alfa=0.500, наихудшие e=5.000, max(u)=1.000, Ms=2.000",
                    "Для робастной степени устойчивости alfa=0.50000 Ke=0.06250 "
                    "b2=-12.0000000000 b1=-2.0000000000"}},
        ChoiceCase{"WithoutLimitAnUnstableCornerStillCounts",
                   0,
                   {{0.5f, 5, 1, 2}, {0.6f, 4, 1, kInf}},
                   {"Робастный оптимум: alfa=0.600, наихудшие e=4.000, max(u)=1.000, "
                    "Ms=бесконечен",
                    "Для робастной степени устойчивости alfa=0.60000 Ke=0.10800 "
                    "b2=-5.5555548668 b1=0.3703705966"}},
        ChoiceCase{"TieKeepsTheFirstAndLimitsAreInclusive",
                   2,
                   {{0.5f, 4, 2, 2}, {0.6f, 4, 1, 1}},
                   {"Робастный оптимум: alfa=0.500, наихудшие e=4.000, max(u)=2.000, Ms=2.000",
                    "Для робастной степени устойчивости alfa=0.50000 Ke=0.06250 "
                    "b2=-12.0000000000 b1=-2.0000000000"}},
        ChoiceCase{
            "NoDegree", 2, {}, {"Ни одна степень не удовлетворяет ограничениям робастности"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobustReport, SettingsLineTellsTheTolerancesAndTheLimit) {
    ModelParameters parameters = exact_test::Example();
    parameters.robust = {0, 10, 2.5f, 0, 20};
    LineRecorder log;
    // No degree has been added to this choice, yet the settings line must still come first.
    ReportRobustChoice(parameters, RobustChoice(parameters.u0, 0), log);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0],
              "Робастность: допуски Ku ±10.0%, a2 ±2.5%, a1 ±0.0%, part ±20.0%; Msmax=нет");
    // The limit is set in the parameters and passed to the choice separately, so both get 2.5 to
    // stay in step.
    parameters.robust.Msmax = 2.5f;
    LineRecorder limited;
    ReportRobustChoice(parameters, RobustChoice(parameters.u0, 2.5f), limited);
    EXPECT_EQ(limited.lines[0],
              "Робастность: допуски Ku ±10.0%, a2 ±2.5%, a1 ±0.0%, part ±20.0%; Msmax=2.500");
}

TEST(RobustReport, WorstCaseLineNamesThePlants) {
    WorstCase worst;
    worst.e = 2.8125;
    // The fields are the nominal flag, then Ku, a2, a1 and part. The flag must be false for the
    // values to be printed.
    worst.eAt = {false, 1.8f, 1, 3, 0.6f};
    // No plant is set for max(u), so it keeps the default, which the line tells as the nominal.
    worst.uMax = 0.5;
    worst.ms = kInf;
    worst.msAt = {false, 2.2f, 1, 3, 0.6f};
    // 2.8125 is exact in binary and lies halfway between two three-decimal values; rounding to
    // even gives 2.812, not 2.813.
    EXPECT_EQ(WorstCaseLine(worst),
              "Наихудший случай: e=2.812 при Ku=1.8 a2=1 a1=3 part=0.6; max(u)=0.500 при "
              "номинале; Ms=бесконечен при Ku=2.2 a2=1 a1=3 part=0.6");
}

}  // namespace
}  // namespace modal
