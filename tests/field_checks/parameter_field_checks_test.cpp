// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's field checks: the reading rules under both separators, and the scan's own
// refusals, whose texts must be those the scan itself gives for the same file.
#include "field_checks/parameter_field_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/command_error.h"
#include "model/time_grid.h"
#include "params/editing/ini_document.h"
#include "params/editing/parameter_keys.h"
#include "support/number_spellings.h"
#include "support/recording_host.h"
#include "synthesis/scan.h"

namespace {

using modal::CheckParameterFields;

// The example's values, in the table's order, with an empty Robust section.
std::vector<std::string> exampleTexts(char separator) {
    // Values are matched to ParameterKeys() by position alone, so a key added to or moved in that
    // table needs the same change here. scanRefusal reads texts[i] for every key, and a shorter
    // list would be read past its end.
    std::vector<std::string> texts = {"1", "0",   "2",  "0",  "0.5", "2", "1", "3", "0.4",
                                      "3", "0.1", "20", "30", "",    "",  "",  "",  ""};
    // Written with points and converted, so one list serves both separators: under ',' "0.5"
    // becomes "0,5", while under '.' the loop changes nothing.
    for (std::string& text : texts) {
        for (char& c : text) {
            if (c == '.') c = separator;
        }
    }
    return texts;
}

// Finds a field's position by key alone, without its section; the first match wins. An unknown key
// throws, so a misspelled name in a case fails its test instead of changing some other field.
std::size_t indexOf(const char* key) {
    const auto keys = modal::ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].key == key) return i;
    }
    throw std::logic_error(key);
}

// One changed field on top of the example. The separator is used both to spell the other fields
// and to run the check.
struct FieldCase {
    const char* name;
    char separator;
    const char* key;
    // Put in as it stands, never converted, so a row can hold the wrong separator on purpose.
    const char* text;
    const char* message;  // beside the field
};

class FieldCheck : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCheck, TellsOnlyTheFieldConcerned) {
    const FieldCase& c = GetParam();
    std::vector<std::string> texts = exampleTexts(c.separator);
    // Replaced after exampleTexts has converted its values: "0.5" under ',' really reaches the
    // check with its point.
    texts[indexOf(c.key)] = c.text;
    const std::vector<std::string> messages = CheckParameterFields(texts, c.separator);
    // Must stop the test here, because the loop below uses one index for the messages and for the
    // key table.
    ASSERT_EQ(messages.size(), texts.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Every other field must stay silent too, so a right message beside the wrong field, or
        // given twice, fails. Rows with an empty message demand silence everywhere.
        EXPECT_EQ(messages[i], i == indexOf(c.key) ? c.message : "")
            << modal::ParameterKeys()[i].key;
    }
}

// Rows sit close to the limits where they can: 99.9 passes and 100 does not; factor 10000001 is
// one above the largest allowed. A hint appears when swapping the separator or dropping a zero
// fraction gives a readable value, and " 0,5 " is suggested back without its blanks. "$14" is
// hexadecimal for 20. 1e39 is beyond the single-precision maximum of about 3.4e38. The step 1e-9
// is positive and still refused, so a check of its sign alone would not do. Numbers inside the
// range messages keep a point even under ','.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldCheck,
    ::testing::Values(
        FieldCase{"ExamplePoint", '.', "part", "0.5", ""},
        FieldCase{"ExampleComma", ',', "part", "0,5", ""},
        FieldCase{"EmptyIsTheDefault", '.', "part", "", ""},
        FieldCase{"PointUnderComma", ',', "part", "0.5", "не число при разделителе «,»; 0,5?"},
        FieldCase{"CommaUnderPoint", '.', "part", " 0,5 ", "не число при разделителе «.»; 0.5?"},
        FieldCase{"NotANumber", '.', "Ku", "7 ; comment", "не число при разделителе «.»"},
        FieldCase{"BeyondSingle", '.', "Kf", "1e39", "Floating point overflow"},
        FieldCase{"IntegerWithPoint", '.', "factor", "20.0", "не целое число; 20?"},
        FieldCase{"IntegerWithComma", ',', "tfinite", "30,0", "не целое число; 30?"},
        FieldCase{"IntegerWord", '.', "tfinite", "thirty", "не целое число"},
        FieldCase{"HexInteger", '.', "factor", "$14", ""},
        FieldCase{"FactorZero", '.', "factor", "0",
                  "Линия задержки должна иметь хотя бы одну ячейку, а factor=0: задайте factor "
                  "не меньше 1"},
        FieldCase{"FactorTooLong", '.', "factor", "10000001",
                  "Линия задержки factor=10000001 слишком длинная: задайте factor не больше "
                  "10000000"},
        FieldCase{"TfiniteZero", '.', "tfinite", "0",
                  "Время расчета tfinite=0.00 сек не положительно: задайте tfinite больше нуля"},
        FieldCase{"X1Negative", ',', "x1", "-0,5",
                  "Масштаб критерия x1=-0.500 не положителен: задайте x1 больше нуля"},
        FieldCase{"StepZero", '.', "alfastep", "0", modal::kDegreeNotRisingText},
        FieldCase{"StepTooSmallForTheRange", '.', "alfastep", "1e-9", modal::kDegreeNotRisingText},
        FieldCase{"EmptyRange", '.', "alfa1", "3", modal::kEmptyRangeText},
        FieldCase{"ToleranceWithComma", ',', "dpart", "20,5", ""},
        FieldCase{"ToleranceJustBelowHundred", '.', "dKu", "99.9", ""},
        FieldCase{"ToleranceNotANumber", '.', "da1", "10 %", "не число при разделителе «.»"},
        FieldCase{"ToleranceNegative", ',', "da2", "-5",
                  "Допуск da2=-5.000% отрицателен: задайте da2 от 0 до значения меньше 100"},
        FieldCase{"ToleranceHundred", '.', "dpart", "100",
                  "Допуск dpart=100.000% не меньше 100%: задайте dpart от 0 до значения меньше "
                  "100"},
        FieldCase{"MsmaxNegative", '.', "Msmax", "-2.5",
                  "Предел пика чувствительности Msmax=-2.500 отрицателен: задайте Msmax не "
                  "меньше 0 (0: без предела)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The runs' refusal of a clock that stops before tfinite, as they throw it.
std::string stallText() {
    // The text is taken from the exception itself, so the table needs no copy of it and a reworded
    // message changes both sides together.
    try {
        modal::detail::RefuseStalledTime();
    } catch (const modal::CommandError& error) {
        return error.what();
    }
    return {};
}

// The three texts that decide the clock, spelled with a point; an empty one stands for the
// default.
struct StallCase {
    const char* name;
    const char* part;
    const char* factor;
    const char* tfinite;
    bool stalls;
};

class FieldCheckClock : public ::testing::TestWithParam<StallCase> {};

// The step dt=part/factor must carry t up to tfinite in single precision: the dialog says so
// beside tfinite before a scan fails on it.
TEST_P(FieldCheckClock, WarnsBesideTfiniteWhenTheClockWouldStall) {
    const StallCase& c = GetParam();
    std::vector<std::string> texts = exampleTexts('.');
    texts[indexOf("part")] = c.part;
    texts[indexOf("factor")] = c.factor;
    texts[indexOf("tfinite")] = c.tfinite;
    const std::vector<std::string> messages = CheckParameterFields(texts, '.');
    // The warning belongs beside tfinite even when part is the cause, as in the rows with a zero
    // or negative delay; the fields that were changed along with it must stay silent.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const bool tfinite = i == indexOf("tfinite");
        EXPECT_EQ(messages[i], tfinite && c.stalls ? stallText() : "")
            << modal::ParameterKeys()[i].key;
    }
}

// In the first three rows dt=0.5/20=0.025. From t=524288 neighbouring single-precision numbers lie
// 0.0625 apart, so adding 0.025 rounds back to t and 3000000 is never reached. Near 100000 the
// spacing is about 0.008 and t still rises. A zero part gives dt=0, and a negative one moves t
// away from tfinite.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldCheckClock,
    ::testing::Values(StallCase{"TheExample", "0.5", "20", "30", false},
                      StallCase{"ThreeMillionSecondsAtDt0025", "0.5", "20", "3000000", true},
                      StallCase{"LongButReachable", "0.5", "20", "100000", false},
                      StallCase{"NoDelay", "0", "20", "30", true},
                      StallCase{"NegativeDelay", "-0.5", "20", "30", true},
                      StallCase{"Defaults", "", "", "", false}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// The scan's message for the file that holds `texts`, or "" when it starts its sweep.
std::string scanRefusal(const std::vector<std::string>& texts, char separator) {
    // The file exists only in memory: the document's text is handed to the scan directly, so
    // nothing is written to disk.
    modal::IniDocument document;
    const auto keys = modal::ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        document.setValue(keys[i].section, keys[i].key, texts[i]);
    }
    // State and host are new for each call, so a refused value leaves nothing behind for the next
    // case.
    modal::ModelState state;
    modal::RecordingHost host;
    // Only CommandError counts as a refusal; an exception of another type leaves this function and
    // fails the test.
    try {
        modal::ScanStabilityDegrees(
            state, modal::ParameterSource{"unused", separator, nullptr, document.text()}, host,
            modal::ScanOptions{.jobs = 1});
    } catch (const modal::CommandError& error) {
        return error.what();
    }
    return {};
}

// The very texts the scan refuses the same values with: no copy of them can drift.
TEST(FieldCheck, RefusalsAreTheScansOwn) {
    // All of these read as numbers, so they are refused for their value and not their spelling.
    // The size must match the rows: a shorter list would leave null pointers at the end, from
    // which a string must not be built.
    const std::array<std::pair<const char*, const char*>, 12> cases{{{"factor", "-3"},
                                                                     {"factor", "20000000"},
                                                                     {"tfinite", "-5"},
                                                                     {"x1", "0"},
                                                                     {"alfastep", "0"},
                                                                     {"alfastep", "-0.1"},
                                                                     {"alfastep", "1e-9"},
                                                                     {"Msmax", "-0.5"},
                                                                     {"dKu", "-1"},
                                                                     {"da2", "100"},
                                                                     {"da1", "250.5"},
                                                                     {"dpart", "-0.001"}}};
    for (const char separator : {'.', ','}) {
        for (const auto& [key, text] : cases) {
            std::vector<std::string> texts = exampleTexts(separator);
            // Spelled anew for each separator: "-0.1" left with its point under ',' would be
            // refused as not a number, and its range would never be judged.
            std::string value = text;
            for (char& c : value) {
                if (c == '.') c = separator;
            }
            texts[indexOf(key)] = value;
            const std::string scan = scanRefusal(texts, separator);
            // Without this stop, a value accepted by both the scan and the field check would
            // compare "" with "" and pass.
            ASSERT_FALSE(scan.empty()) << key << "=" << text;
            EXPECT_EQ(CheckParameterFields(texts, separator)[indexOf(key)], scan)
                << key << "=" << text;
        }
    }
}

// A value however spelled gets the message of what the commands make of it: none for a
// number within single precision, the overflow fault beyond it, "not a number" beyond the
// extended range.
class FieldCheckSpelling : public ::testing::TestWithParam<modal::testing::NumberSpelling> {};

// The expected message is worked out from the value listed with each spelling, in three outcomes:
// no value, a value too large for single precision, and an accepted one that leaves the message
// empty.
TEST_P(FieldCheckSpelling, JudgesByTheValueTheTextDenotes) {
    const modal::testing::NumberSpelling& c = GetParam();
    std::vector<std::string> texts = exampleTexts('.');
    texts[indexOf("f0")] = c.text;
    const std::vector<std::string> messages = CheckParameterFields(texts, '.');
    std::string expected;
    // Tested first, since the next branch reads the value. The magnitude is compared, so large
    // negative numbers overflow as well, and the largest single-precision number itself is still
    // accepted.
    if (!c.value) {
        expected = "не число при разделителе «.»";
    } else if (std::fabs(*c.value) > std::numeric_limits<float>::max()) {
        expected = "Floating point overflow";
    }
    EXPECT_EQ(messages[indexOf("f0")], expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldCheckSpelling,
                         ::testing::ValuesIn(modal::testing::NumberSpellings()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
