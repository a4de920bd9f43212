// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/typed_degree.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/extended.h"
#include "support/recording_host.h"

namespace modal {
namespace {

using Lines = std::vector<std::string>;

// Checks the command that computes the gains for a single degree typed as text. The command loads
// and echoes the parameters, reads the text, stores alfa and then computes the gains, and the
// tests tell from the log and the state how far it got. It ends in one of three ways: true with
// one gains line, false with the state untouched when the text is not a number, or a thrown fault.
constexpr std::size_t kTypedDegreeEchoLines = 4;

// No parameter file: every parameter at its default (Ku = a2 = a1 = 0.1).
ParameterSource Defaults(char separator) {
    // The file is meant to be absent. The separator still matters, because it decides which
    // decimal mark the typed text may use.
    return {std::filesystem::path(MODAL_TEST_DATA_DIR) / "no_such_parameter_file.txt", separator};
}

// Leftovers of an earlier command. No case here yields alfa 7 or a gain of 42, so finding these
// values afterwards proves that the command did not write them.
ModelState PreviousCommand() {
    ModelState state;
    state.alfa = 7.0f;
    state.gains.Ke = state.gains.b2 = state.gains.b1 = 42.0f;
    return state;
}

struct TypedCase {
    const char* name;
    const char* text;
    char separator;
    const char* gainsLine;  // nullptr: the text is not a number
};

class TypedDegreeTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedDegreeTest, LogsTheGainsOrSaysADegreeIsMissing) {
    const auto& c = GetParam();
    ModelState state = PreviousCommand();
    RecordingHost host;
    const bool computed = CalculateForTypedDegree(state, Defaults(c.separator), c.text, host);
    ASSERT_GE(host.lines.size(), kTypedDegreeEchoLines);
    EXPECT_EQ(host.lines[0], "Расчет будет выполнен для следующих исходных данных:");
    if (c.gainsLine) {
        EXPECT_TRUE(computed);
        // Compares everything after the echo, so a second line after the gains would fail as well.
        EXPECT_EQ(host.linesFrom(kTypedDegreeEchoLines), Lines{c.gainsLine});
        return;
    }
    // The echo stays, the caller is told to ask for a degree, and nothing else changes.
    EXPECT_FALSE(computed);
    EXPECT_EQ(host.lines.size(), kTypedDegreeEchoLines);
    // The journal also records calls other than logging, so its size shows that the host received
    // the echo and nothing else.
    EXPECT_EQ(host.journal.size(), kTypedDegreeEchoLines);
    EXPECT_EQ(state.alfa, 7.0f);
    EXPECT_EQ(state.gains.Ke, 42.0f);
    EXPECT_EQ(state.gains.b2, 42.0f);
    EXPECT_EQ(state.gains.b1, 42.0f);
}

const TypedCase kTypedCases[] = {
    {"One", "1", '.', "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000"},
    {"OneUnderComma", "1", ',',
     "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000"},
    {"MinusOne", "-1", '.',
     "Для степени устойчивости alfa=-1.00000 Ke=-1.00000 b2=4.00000 b1=7.00000"},
    {"SpacesAround", " 2.5 ", '.',
     "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000"},
    {"CommaUnderComma", "2,5", ',',
     "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000"},
    {"Exponent", "1e1", '.',
     "Для степени устойчивости alfa=10.00000 Ke=1000.00000 b2=0.02900 b1=0.29000"},
    {"CommaUnderPoint", "2,5", '.', nullptr},
    {"PointUnderComma", "2.5", ',', nullptr},
    {"Empty", "", '.', nullptr},
    {"Letters", "abc", '.', nullptr},
    {"GroupSeparator", "1 000", '.', nullptr},
    {"TwoNumbers", "2.5 3", '.', nullptr},
    {"Tab", "\t2.5", '.', nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, TypedDegreeTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateForTypedDegree, StoresTheDegreeAndItsGains) {
    ModelState state = PreviousCommand();
    RecordingHost host;
    CalculateForTypedDegree(state, Defaults('.'), "2", host);
    EXPECT_EQ(state.alfa, 2.0f);
    EXPECT_EQ(state.gains.Ke, 8.0f);
    EXPECT_EQ(state.gains.b2, 0.625f);
    // One float step above 0.25, not 0.25 itself: the single-precision 0.1 is slightly more than
    // 0.1, so 1/a2 is slightly below 10 and (12 - 1/a2) / 8 rounds up to the next float.
    EXPECT_EQ(state.gains.b1, std::nextafter(0.25f, 1.0f));
}

TEST(CalculateForTypedDegree, UsesTheParametersOfTheFile) {
    ModelState state;
    RecordingHost host;
    CalculateForTypedDegree(
        state, {std::filesystem::path(MODAL_TEST_DATA_DIR) / "unit_plant.txt", '.'}, "2", host);
    // The same degree gives b2=0.625 with the defaults, so 0.75 shows that the file's values were
    // used.
    EXPECT_EQ(host.linesFrom(kTypedDegreeEchoLines),
              Lines{"Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.75000 b1=1.37500"});
}

// The second call starts from the alfa and gains the first one left in state, and its output must
// not depend on them. Ten lines are two runs of four echo lines and one gains line.
TEST(CalculateForTypedDegree, TwoPressesGiveTheSameFiveLinesTwice) {
    ModelState state;
    RecordingHost host;
    CalculateForTypedDegree(state, Defaults('.'), "1", host);
    CalculateForTypedDegree(state, Defaults('.'), "1", host);
    ASSERT_EQ(host.lines.size(), 10u);
    EXPECT_EQ(Lines(host.lines.begin(), host.lines.begin() + 5),
              Lines(host.lines.begin() + 5, host.lines.end()));
}

// Faults are not the "not a number" case: they are thrown, with no gains line; the echo
// stays.
struct FaultCase {
    const char* name;
    const char* text;
    FloatingPointFault::Kind kind;
    const char* message;
    // Shows how far the command got: still 7 if the fault came before alfa was stored, the typed
    // value if it came after.
    float alfaAfter;
};

class TypedDegreeFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TypedDegreeFaultTest, EndsTheCommandWithoutTheMessage) {
    const auto& c = GetParam();
    ModelState state = PreviousCommand();
    RecordingHost host;
    try {
        CalculateForTypedDegree(state, Defaults('.'), c.text, host);
        // Without this, a command that returned normally would skip the catch block and its checks
        // of kind and message.
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
        EXPECT_STREQ(fault.what(), c.message);
    }
    EXPECT_EQ(host.lines.size(), kTypedDegreeEchoLines);
    EXPECT_EQ(host.journal.size(), kTypedDegreeEchoLines);
    EXPECT_EQ(state.alfa, c.alfaAfter);
}

// 1e39 is readable as a double, but the largest float is about 3.4e38, so it counts as a number
// and fails only when narrowed. Zero narrows without trouble and fails later, where the gains
// divide by alfa^3.
const FaultCase kFaultCases[] = {
    // A number, but beyond single range: the store of alfa overflows.
    {"BeyondSingleRange", "1e39", FloatingPointFault::Kind::Overflow, "Floating point overflow",
     7.0f},
    {"NegativeBeyondSingleRange", "-1e39", FloatingPointFault::Kind::Overflow,
     "Floating point overflow", 7.0f},
    // alfa is stored, then the gains divide by zero.
    {"Zero", "0", FloatingPointFault::Kind::DivisionByZero, "Floating point division by zero",
     0.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, TypedDegreeFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault while reading the parameters comes before the text is even looked at.
TEST(CalculateForTypedDegree, ParameterFaultComesBeforeTheText) {
    ModelState state;
    RecordingHost host;
    EXPECT_THROW(CalculateForTypedDegree(
                     state, {std::filesystem::path(MODAL_TEST_DATA_DIR) / "zero_factor.txt", '.'},
                     "abc", host),
                 FloatingPointFault);
    // Not even the echo was logged. Had the text been read first, "abc" would have made the
    // command return false instead of throwing.
    EXPECT_TRUE(host.journal.empty());
}

}  // namespace
}  // namespace modal
