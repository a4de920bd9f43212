// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modal {
namespace {

// The baseline each test copies and then changes. It sets nothing in p.robust, and
// RobustSectionOnlyWhenActive relies on that: its first check needs the robust section inactive.
ModelParameters example() {
    ModelParameters p;
    p.x1 = 1;
    p.Ku = 2;
    p.part = 0.5f;
    p.u0 = 2;
    p.a2 = 1;
    p.a1 = 3;
    p.alfa1 = 0.4f;
    p.alfa2 = 3;
    p.alfastep = 0.1f;
    p.factor = 20;
    p.tfinite = 30;
    p.dt = 0.025f;
    return p;
}

// Returns the first row whose name matches exactly. A missing row yields a text naming it, so the
// comparison fails with a readable message and the test goes on.
std::string valueOf(const std::vector<ReportRow>& rows, const std::string& name) {
    for (const ReportRow& row : rows) {
        if (row.name == name) return row.value;
    }
    return "(no row " + name + ")";
}

TEST(ReportRows, ValuesAreWrittenAsReadNotRoundedToTheLogsDecimals) {
    ModelParameters p = example();
    p.part = 0.0025f;
    p.Ku = 123456.79f;
    const std::vector<ReportRow> plant = PlantRows(p);
    EXPECT_EQ(valueOf(plant, "part"), "0.0025");
    EXPECT_EQ(valueOf(plant, "Ku"), "123456.79");
    EXPECT_EQ(valueOf(plant, "alfastep"), "0.1");
    EXPECT_EQ(plant.size(), 11u);
    const std::vector<ReportRow> integration = IntegrationRows(p);
    EXPECT_EQ(valueOf(integration, "factor"), "20");
    EXPECT_EQ(valueOf(integration, "dt"), "0.025");
    EXPECT_EQ(valueOf(integration, "tfinite"), "30");
}

// One nonzero deviation is enough to bring out all five rows, including those left unset: dKu then
// reads 0% and Msmax reads as absent, not as a number.
TEST(ReportRows, RobustSectionOnlyWhenActive) {
    ModelParameters p = example();
    EXPECT_TRUE(RobustRows(p).empty());
    p.robust.dpart = 20;
    const std::vector<ReportRow> robust = RobustRows(p);
    ASSERT_EQ(robust.size(), 5u);
    EXPECT_EQ(valueOf(robust, "Msmax"), "нет");
    EXPECT_EQ(valueOf(robust, "dpart"), "20%");
    EXPECT_EQ(valueOf(robust, "dKu"), "0%");
    p.robust.Msmax = 2.5f;
    EXPECT_EQ(valueOf(RobustRows(p), "Msmax"), "2.5");
}

TEST(ReportRows, GainsAsTheLogPrintsAnOptimumsGains) {
    ReportedDegree degree;
    degree.gains = {2.048f, 0.439453125f, 1.63085914f};
    const std::vector<ReportRow> gains = GainRows(degree);
    EXPECT_EQ(valueOf(gains, "Ke"), "2.04800");
    EXPECT_EQ(valueOf(gains, "b2"), "0.4394531250");
    EXPECT_EQ(valueOf(gains, "b1"), "1.6308591366");
}

struct HeadingCase {
    const char* name;
    ReportedChoice choice;
    const char* heading;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the struct's raw bytes.
    friend void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }
};

class ReportHeading : public ::testing::TestWithParam<HeadingCase> {};

// All cases share one degree, so only the choice changes the digits: 1.5874011 gives 1.58740 with
// five decimals and 1.587401 with six for the refined optimum.
TEST_P(ReportHeading, NamesTheDegreeWithTheDigitsItsLineHas) {
    EXPECT_EQ(ReportedDegreeHeading(GetParam().choice, 1.5874011f), GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportHeading,
    ::testing::Values(HeadingCase{"Optimum", ReportedChoice::Optimum,
                                  "Оптимальная степень устойчивости alfaопт=1.58740"},
                      HeadingCase{"Refined", ReportedChoice::RefinedOptimum,
                                  "Уточненная оптимальная степень устойчивости alfaопт=1.587401"},
                      HeadingCase{"Asked", ReportedChoice::Asked,
                                  "Степень устойчивости alfa=1.58740"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportRefinement, PicksTheRefinementsLinesOutOfTheScansLog) {
    const std::vector<std::string> log = {
        "Выполняю расчет...",
        "Для оптимальной степени устойчивости alfaопт=1.60000 Ke=2.04800 b2=0.4394531250 "
        "b1=1.6308591366",
        "Уточненный оптимум: alfa*=1.685495 e=1.859620, alfa**=1.587401 max(u)=2.000000, значит "
        "alfaопт=1.587401",
        "Для уточненной степени устойчивости alfaопт=1.587401 Ke=2.00000 b2=0.4405507743 "
        "b1=1.6398816109",
        "С точной задержкой part=0.500: ни один расчет не завершен"};
    // log[1] has nearly the same form as log[3] but gives the unrefined optimum, so it must stay
    // out, as must the exact-delay line after them. The lines come back whole and in log order.
    EXPECT_EQ(RefinementLines(log), (std::vector<std::string>{log[2], log[3]}));
    EXPECT_TRUE(RefinementLines({log[0], log[1]}).empty());
}

TEST(ReportMoment, SourceDateEpochGivesAFixedUniversalTime) {
    const ReportMoment moment = ReportMomentNow("1800000000");
    EXPECT_EQ(moment.seconds, 1800000000);
    EXPECT_TRUE(moment.universal);
    EXPECT_EQ(ReportTimeText(moment), "15.01.2027 08:00 UTC");
    EXPECT_EQ(PdfDateText(moment), "D:20270115080000Z");
}

TEST(ReportMoment, AnythingButACountOfSecondsIsTheClocksTime) {
    for (const char* text : {static_cast<const char*>(nullptr), "", "12x", "-5", "1e9"}) {
        EXPECT_FALSE(ReportMomentNow(text).universal) << (text ? text : "null");
        // The bound lies in November 2023, so it also catches a partial parse: "12x" taken as 12,
        // or "1e9" as 1000000000, would fall below it.
        EXPECT_GT(ReportMomentNow(text).seconds, 1700000000) << (text ? text : "null");
    }
}

TEST(ReportTitle, BlockAndRunningHeadNameTheFileTheTimeAndTheProgram) {
    ReportRequest request;
    request.parameterFile = "/home/user/plant/modal-synthesis.txt";
    request.created = {1800000000, true};
    request.program = ReportProgramName();
    EXPECT_EQ(ReportTitleLines(request),
              (std::vector<std::string>{"Файл параметров: /home/user/plant/modal-synthesis.txt",
                                        "Дата и время: 15.01.2027 08:00 UTC",
                                        "Программа: " + ReportProgramName()}));
    // The running head carries only the file's name, while the title block above keeps the whole
    // path.
    EXPECT_EQ(ReportRunningHead(request),
              "Синтез регулятора модальным методом · modal-synthesis.txt · 15.01.2027 08:00 UTC");
    // With position 0, rfind can match only at the start, so this is a prefix test that leaves the
    // rest of the program's name open.
    EXPECT_EQ(ReportProgramName().rfind("modal-synthesis ", 0), 0u);
    EXPECT_EQ(ReportPageNumber(2, 5), "Страница 2 из 5");
}

}  // namespace
}  // namespace modal
