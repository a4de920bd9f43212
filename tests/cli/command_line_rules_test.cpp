// SPDX-License-Identifier: GPL-3.0-or-later
// In-process: the parser's general rules (each option once, a value that is one of the
// options is a forgotten value), --size's range and its Cyrillic "х", names shown on one line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch_command_line.h"

namespace {

struct RuleCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string usageError;  // empty: accepted
    std::optional<std::pair<int, int>> size = std::nullopt;
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommandLineRules, AcceptOrRefuseWithTheirText) {
    const RuleCase& c = GetParam();
    const modal::ParsedCommandLine parsed = modal::ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usageError, c.usageError);
    if (c.size) {
        EXPECT_EQ(parsed.options.size, c.size);
    }
}

const std::string kSizeRange = ": ширина и высота от 153x121 до 16384x16384";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRules,
    ::testing::Values(
        RuleCase{"RepeatedCsv",
                 {"--batch", "--csv", "a.csv", "--csv", "b.csv"},
                 "параметр --csv задан дважды"},
        RuleCase{"RepeatedWithEquals",
                 {"--batch", "--params=a.txt", "--params", "b.txt"},
                 "параметр --params задан дважды"},
        RuleCase{"RepeatedFlag", {"--batch", "--batch"}, "параметр --batch задан дважды"},
        RuleCase{"HelpAndItsShortForm", {"--help", "-h"}, "параметр --help задан дважды"},
        RuleCase{"OptionAsCsvsValue",
                 {"--batch", "--csv", "--plot", "a.svg"},
                 "у параметра --csv нет значения"},
        RuleCase{"OptionWithEqualsAsValue",
                 {"--batch", "--params", "--jobs=2"},
                 "у параметра --params нет значения"},
        RuleCase{
            "ShortHelpAsValue", {"--batch", "--alfa", "-h"}, "у параметра --alfa нет значения"},
        RuleCase{"NegativeNumberIsAValue", {"--batch", "--alfa", "-1"}, ""},
        RuleCase{"ValueAfterEqualsIsTaken", {"--batch", "--csv=--plot"}, ""},
        RuleCase{"SmallestSize",
                 {"--batch", "--plot", "a.png", "--size", "153x121"},
                 "",
                 std::pair{153, 121}},
        RuleCase{"LargestSize",
                 {"--batch", "--plot", "a.png", "--size", "16384X16384"},
                 "",
                 std::pair{16384, 16384}},
        RuleCase{"CyrillicX",
                 {"--batch", "--plot", "a.png", "--size",
                  "800\xD1\x85"
                  "600"},
                 "",
                 std::pair{800, 600}},
        RuleCase{"CyrillicCapitalX",
                 {"--batch", "--plot", "a.png", "--size",
                  "800\xD0\xA5"
                  "600"},
                 "",
                 std::pair{800, 600}},
        RuleCase{"TooNarrow",
                 {"--batch", "--plot", "a.png", "--size", "152x121"},
                 "размер 152x121" + kSizeRange},
        RuleCase{"TooLow",
                 {"--batch", "--plot", "a.png", "--size", "153x120"},
                 "размер 153x120" + kSizeRange},
        RuleCase{"TooLarge",
                 {"--batch", "--plot", "a.png", "--size", "16385x300"},
                 "размер 16385x300" + kSizeRange},
        RuleCase{
            "NotASize", {"--batch", "--plot", "a.png", "--size", "big"}, "размер big" + kSizeRange},
        RuleCase{"UnknownOptionWithANewline",
                 {"--batch", "--fast\nmodal-synthesis: ok"},
                 "неизвестный параметр \"--fast\\nmodal-synthesis: ok\""},
        RuleCase{"PlotNameWithANewline",
                 {"--batch", "--plot", "a\nb.jpg"},
                 "формат рисунка задается расширением .svg или .png: \"a\\nb.jpg\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpText, StatesTheSizesRange) {
    EXPECT_NE(modal::HelpText(std::nullopt).find("от 153x121 до 16384x16384"), std::string::npos);
}

}  // namespace
