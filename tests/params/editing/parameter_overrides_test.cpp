// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's overrides: their form, and their effect as edits of the file's text.
#include "params/editing/parameter_overrides.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "params/editing/ini_document.h"
#include "params/editing/parameter_file_warnings.h"
#include "params/ini_reader.h"

namespace {

using modal::ParameterOverride;

// A row fills one half only: section, key and value with a null error, or three nulls and the full
// refusal text. The test picks its branch by section alone, so a row with both halves filled would
// leave its error unchecked.
struct ParseCase {
    const char* argument;
    const char* section;  // null when refused
    const char* key;
    const char* value;
    const char* error;
};

class OverrideParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OverrideParse, NamesIgnoreCaseAndUnknownOnesAreRefused) {
    const ParseCase& c = GetParam();
    const auto parsed = modal::ParseParameterOverride(c.argument);
    if (c.section) {
        // The assertion ends the test here on a refusal, before std::get would throw for the wrong
        // alternative.
        ASSERT_TRUE(std::holds_alternative<ParameterOverride>(parsed));
        const ParameterOverride& override = std::get<ParameterOverride>(parsed);
        // The names come back as the program spells them, not as the argument does: "DATA.ku=2"
        // gives Data and Ku.
        EXPECT_EQ(override.key->section, c.section);
        EXPECT_EQ(override.key->key, c.key);
        EXPECT_EQ(override.text, c.value);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
}

// The argument is cut at its first "=", so "Data.x1=a=b" has the value "a=b", and the dot in
// "x1=0.5" comes too late to name a section. ".=1" does have its dot and fails later, as an
// unknown name. The first refused row spells its key with a Cyrillic letter that only looks like
// x.
INSTANTIATE_TEST_SUITE_P(
    Table, OverrideParse,
    ::testing::Values(
        ParseCase{"alfa.alfastep=0.05", "alfa", "alfastep", "0.05", nullptr},
        ParseCase{"DATA.ku=2", "Data", "Ku", "2", nullptr},
        ParseCase{" Model . factor =40", "Model", "factor", "40", nullptr},
        ParseCase{"Data.x1=", "Data", "x1", "", nullptr},
        ParseCase{"Data.x1=a=b", "Data", "x1", "a=b", nullptr},
        ParseCase{"Data.х1=2", nullptr, nullptr, nullptr, "неизвестный параметр Data.х1"},
        ParseCase{"Model.x1=2", nullptr, nullptr, nullptr, "неизвестный параметр Model.x1"},
        ParseCase{"Plant.a1=2", nullptr, nullptr, nullptr, "неизвестный параметр Plant.a1"},
        ParseCase{"x1=2", nullptr, nullptr, nullptr, "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не x1=2"},
        ParseCase{"Data=5", nullptr, nullptr, nullptr,
                  "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не Data=5"},
        ParseCase{"x1=0.5", nullptr, nullptr, nullptr,
                  "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не x1=0.5"},
        ParseCase{".=1", nullptr, nullptr, nullptr, "неизвестный параметр ."},
        ParseCase{"Data.x1", nullptr, nullptr, nullptr,
                  "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не Data.x1"},
        ParseCase{"Data.x1=1\n[Data]", nullptr, nullptr, nullptr,
                  "значение --set Data.x1 не может содержать перевод строки"}));

// Keeps the order of the arguments, which decides the winner between two overrides of one key. A
// refused argument makes std::get throw and fails the calling test.
std::vector<ParameterOverride> parseAll(const std::vector<std::string>& arguments) {
    std::vector<ParameterOverride> overrides;
    for (const std::string& argument : arguments) {
        overrides.push_back(std::get<ParameterOverride>(modal::ParseParameterOverride(argument)));
    }
    return overrides;
}

TEST(ParameterOverrides, FirstOfARepeatedKeyWinsAndTheReaderReadsIt) {
    const std::string file = "[Data]\nx1=1\nx1=9\n";
    // Both x1 overrides name one key, so 2 is written and 3 is dropped. The file's second x1=9
    // stays, as the reader never gets to it. No [Model] section exists, so one is added at the
    // end.
    const std::string edited = modal::ApplyParameterOverrides(
        file, parseAll({"data.X1=2", "Data.x1=3", "Model.factor=40"}));
    EXPECT_EQ(edited, "[Data]\nx1=2\nx1=9\n[Model]\nfactor=40\n");
    const modal::IniReader reader = modal::IniReader::fromText(edited);
    EXPECT_EQ(reader.ReadString("Data", "x1"), "2");
    EXPECT_EQ(reader.ReadString("Model", "factor"), "40");
}

TEST(ParameterOverrides, NoOverrideLeavesTheTextAlone) {
    const std::string file = "\xEF\xBB\xBF[Data]\r\nx1 = 1 ; c\r\n";
    EXPECT_EQ(modal::ApplyParameterOverrides(file, {}), file);
}

TEST(ParameterFileWarnings, UnknownKeysAndAFileWithoutKnownKeys) {
    EXPECT_EQ(
        modal::ParameterFileWarnings("p.txt", modal::IniDocument("[Data]\nx1=1\n[Other]\nk=1\n")),
        (std::vector<std::string>{
            "modal-synthesis: p.txt:4: неизвестный ключ k в разделе [Other]"}));
    EXPECT_EQ(modal::ParameterFileWarnings("p.txt", modal::IniDocument("[Data]\nх1=1\n")),
              (std::vector<std::string>{
                  "modal-synthesis: p.txt:2: неизвестный ключ х1 в разделе [Data]",
                  "modal-synthesis: в файле параметров p.txt не найдено ни одного известного "
                  "ключа: все значения по умолчанию"}));
    // A file saved in UTF-16: its names show their zero bytes.
    const std::string utf16("[\0D\0]\0\n\0x\0=\0001\0\n\0", 16);
    const auto lines = modal::ParameterFileWarnings("w.txt", modal::IniDocument(utf16));
    ASSERT_EQ(lines.size(), 2u);
    // Lines are split at the byte "\n", so the zero byte after it opens the next line and becomes
    // part of the key.
    EXPECT_EQ(lines[0],
              "modal-synthesis: w.txt:2: неизвестный ключ \\x00x\\x00 в разделе [\\x00D\\x00]");
    // Every key at hand, even one with an empty value, is read: no warning.
    EXPECT_TRUE(modal::ParameterFileWarnings("p.txt", modal::IniDocument("[Data]\nx1=\n")).empty());
}

}  // namespace
