// SPDX-License-Identifier: GPL-3.0-or-later
// A parameter file written for the user's own decimal separator reads back, under that
// separator, exactly as the "." original reads under ".".
#include "params/localized_parameter_text.h"

#include <string>

#include <gtest/gtest.h>

#include "params/ini_reader.h"
#include "params/load_parameters.h"
#include "support/line_recorder.h"

namespace modal {
namespace {

struct LocalizeCase {
    const char* name;
    const char* original;
    char separator;
    const char* expected;
};

class LocalizedParameterTextTest : public ::testing::TestWithParam<LocalizeCase> {};

TEST_P(LocalizedParameterTextTest, RewritesOnlyRealValues) {
    EXPECT_EQ(LocalizedParameterText(GetParam().original, GetParam().separator),
              GetParam().expected);
}

// Every real key of every section, with a fraction; the integers, comments (even with
// points and "key=value" look-alikes), unknown keys and keys in a wrong section untouched.
constexpr const char* kAllKeys =
    "; Reals use \".\" here: x1=0.5 in a comment stays\n"
    "[Data]\nx1=1.5\nf0=0.25\nKu=2.5\nKf=0.75\npart=0.5\nu0=1.25\n"
    "# part=0.5 in a comment\n"
    "[L1P]\na2=1.5\na1=3.5\n"
    "[alfa]\nalfa1=0.4\nalfa2=3.5\nalfastep=0.1\n"
    "[Model]\nfactor=20\ntfinite=30\nx1=0.5\n"
    "[Other]\nnote=1.5\n";
constexpr const char* kAllKeysComma =
    "; Reals use \".\" here: x1=0.5 in a comment stays\n"
    "[Data]\nx1=1,5\nf0=0,25\nKu=2,5\nKf=0,75\npart=0,5\nu0=1,25\n"
    "# part=0.5 in a comment\n"
    "[L1P]\na2=1,5\na1=3,5\n"
    "[alfa]\nalfa1=0,4\nalfa2=3,5\nalfastep=0,1\n"
    "[Model]\nfactor=20\ntfinite=30\nx1=0.5\n"
    "[Other]\nnote=1.5\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizedParameterTextTest,
    ::testing::Values(
        LocalizeCase{"PointLocaleKeepsEverything", kAllKeys, '.', kAllKeys},
        LocalizeCase{"CommaLocaleEveryRealKey", kAllKeys, ',', kAllKeysComma},
        LocalizeCase{"CaseAndBlanksOfNames", "[DATA]\r\n  PART = 0.5 \r\n", ',',
                     "[DATA]\r\n  PART = 0,5 \r\n"},
        LocalizeCase{"ExponentAndSign", "[Data]\nx1=-2.5e-1\nu0=1E2\n", ',',
                     "[Data]\nx1=-2,5e-1\nu0=1E2\n"},
        LocalizeCase{"QuotedValue", "[Data]\nKu=\"2.5\"\n", ',', "[Data]\nKu=\"2,5\"\n"},
        LocalizeCase{"NotANumberStays", "[Data]\nx1=1.2.3\nu0=abc.d\n", ',',
                     "[Data]\nx1=1.2.3\nu0=abc.d\n"},
        LocalizeCase{"ByteOrderMarkAndNoFinalBreak", "\xEF\xBB\xBF[Data]\npart=0.5", ',',
                     "\xEF\xBB\xBF[Data]\npart=0,5"},
        LocalizeCase{"KeyBeforeAnySection", "part=0.5\n[Data]\n", ',', "part=0.5\n[Data]\n"}),
    [](const ::testing::TestParamInfo<LocalizeCase>& info) { return info.param.name; });

// The shipped example, localized for ",", gives under "," the very values and echo that the
// original gives under ".".
TEST(LocalizedParameterText, ExampleReadsBackTheSameUnderEitherSeparator) {
    const IniReader original(MODAL_EXAMPLE_PARAMS);
    std::string text;
    {
        std::FILE* file = std::fopen(MODAL_EXAMPLE_PARAMS, "rb");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    const std::string comma = LocalizedParameterText(text, ',');
    EXPECT_NE(comma, text);
    ModelParameters expected, actual;
    LineRecorder expectedLog, actualLog;
    LoadParameters(expected, original, '.', expectedLog);
    LoadParameters(actual, IniReader::fromText(comma), ',', actualLog);
    EXPECT_EQ(actualLog.lines, expectedLog.lines);
    EXPECT_EQ(actual.part, expected.part);
    EXPECT_EQ(actual.alfa1, expected.alfa1);
    EXPECT_EQ(actual.alfastep, expected.alfastep);
    // Its comment lines stay as they are.
    EXPECT_EQ(comma.substr(0, comma.find("[Data]")), text.substr(0, text.find("[Data]")));
}

}  // namespace
}  // namespace modal
