// SPDX-License-Identifier: GPL-3.0-or-later
// In-process: the parser's general rules (each option once, a value that is one of the
// options is a forgotten value), --size's range and its Cyrillic "х", names shown on one line;
// and a table of command lines (every option alone, with the options it needs and excludes,
// twice, without its value) against the verdict and text each gets.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch_command_line.h"

namespace {

// The name becomes part of the test's name, so it must be unique in the table. A size left out
// means that the parsed size is not checked, not that it must be absent.
struct RuleCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string usageError;  // empty: accepted
    std::optional<std::pair<int, int>> size = std::nullopt;
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineRules : public ::testing::TestWithParam<RuleCase> {};

// The whole error text is compared, so a change of wording in the parser needs the same change in
// the table. The arguments start with the first option, without the program's name.
TEST_P(CommandLineRules, AcceptOrRefuseWithTheirText) {
    const RuleCase& c = GetParam();
    const modal::ParsedCommandLine parsed = modal::ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usageError, c.usageError);
    if (c.size) {
        EXPECT_EQ(parsed.options.size, c.size);
    }
}

// Follows the size as it was typed: "размер 152x121" and this text make up the full message.
const std::string kSizeRange = ": ширина и высота от 153x121 до 16384x16384";

// The size cases stand on both sides of each limit: 153x121 passes, while 152x121 and 153x120 fail
// by one, and 16384 passes where 16385 fails. The Cyrillic letters are written as UTF-8 bytes in a
// literal of their own, because a hex escape would take the digits 600 that follow as part of
// itself. A value after an equals sign is taken even if it looks like an option, and "-1" after a
// space is a value too. Line breaks in a bad name must appear as the two characters \n.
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

// One line of data/command_line_cases.tsv.
struct TableCase {
    // Used unchanged as the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    std::string name;
    std::string verdict;  // "accepted", "refused" or "unknown"
    // Empty exactly when the verdict is "accepted"; the test checks that the two agree.
    std::string usageError;
    std::vector<std::string> arguments;
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

// Keeps empty fields: "a", two tabs and "b" give "a", "" and "b". The table needs this, as an
// accepted case has an empty third field. A line without tabs comes back as a single field.
std::vector<std::string> SplitAtTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         start = tab + 1, tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
    }
    // The last field has no tab after it. When the line ends with a tab, start equals its length,
    // for which substr returns an empty string and does not throw.
    fields.push_back(line.substr(start));
    return fields;
}

// Runs once to supply the parameters of the table's tests and again inside HasItsCases. A file
// that cannot be opened gives an empty list.
std::vector<TableCase> TableCases() {
    std::vector<TableCase> cases;
    std::ifstream file(MODAL_TEST_DATA_DIR "/command_line_cases.tsv", std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields = SplitAtTabs(line);
        // Name, verdict and error text must be present, or the indexing and begin() + 3 below
        // would run past the end. Exactly three fields are a valid case: a command line with no
        // arguments. A malformed line is reported and skipped, and it also fails HasItsCases,
        // which loads the table again.
        if (fields.size() < 3) {
            ADD_FAILURE() << "malformed case: " << line;
            continue;
        }
        cases.push_back(TableCase{fields[0], fields[1], fields[2],
                                  std::vector<std::string>(fields.begin() + 3, fields.end())});
    }
    return cases;
}

class CommandLineTable : public ::testing::TestWithParam<TableCase> {};

// The verdict is checked first because a misspelled one would otherwise count as "refused": the
// checks below compare it only with "unknown" and "accepted". An "unknown" case must set
// unknownArgument and also have an error text.
TEST_P(CommandLineTable, GetsItsVerdictAndText) {
    const TableCase& c = GetParam();
    ASSERT_TRUE(c.verdict == "accepted" || c.verdict == "refused" || c.verdict == "unknown")
        << c.verdict;
    std::vector<const char*> arguments;
    // The pointers refer to strings owned by the test's parameter, which outlives the call of the
    // parser.
    for (const std::string& argument : c.arguments) arguments.push_back(argument.c_str());
    const modal::ParsedCommandLine parsed = modal::ParseCommandLine(arguments);
    EXPECT_EQ(parsed.usageError, c.usageError);
    EXPECT_EQ(parsed.unknownArgument, c.verdict == "unknown");
    EXPECT_EQ(parsed.usageError.empty(), c.verdict == "accepted");
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTable, ::testing::ValuesIn(TableCases()),
                         [](const auto& info) { return info.param.name; });

// A plain test beside the parameterized ones: theirs are registered under Table/CommandLineTable,
// so the shared name does not clash.
TEST(CommandLineTable, HasItsCases) {
    // A table that failed to load would otherwise pass by having no rows.
    EXPECT_GE(TableCases().size(), 300u);
}

// The limits are spelled out here and in kSizeRange, so a change of the range must reach both.
TEST(HelpText, StatesTheSizesRange) {
    EXPECT_NE(modal::HelpText(std::nullopt).find("от 153x121 до 16384x16384"), std::string::npos);
}

}  // namespace
