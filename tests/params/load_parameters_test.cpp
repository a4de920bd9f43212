// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/load_parameters.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/extended.h"
#include "params/ini_reader.h"
#include "support/line_recorder.h"
#include "support/number_spellings.h"
#include "support/temp_dir.h"

namespace modal {
namespace {

using Lines = std::vector<std::string>;

// The macro must expand to a string literal, since it is joined to the file name at compile time.
const std::filesystem::path kExample = MODAL_TEST_DATA_DIR "/example.txt";
const std::filesystem::path kExampleComma = MODAL_TEST_DATA_DIR "/example_comma.txt";

constexpr const char* kEchoHeader = "Расчет будет выполнен для следующих исходных данных:";
constexpr const char* kEchoIntegration = "Параметры интегрирования:";

// The four lines of a reading without warnings. The step is not read but computed as part /
// factor: 0.5 / 20 = 0.0250.
const Lines kExampleEcho = {
    kEchoHeader,
    "x1=1.000 f0=0.000 Ku=2.000 Kf=0.000 part=0.500 u0=10.000 a2=1.000 a1=3.000",
    kEchoIntegration,
    "Кратность dt=20 dt=0.0250 сек tfinite=30.00 сек",
};

// The echo when no key is found: 0.1 for the real keys, 10 for factor and tfinite, and so a step
// of 0.1 / 10 = 0.0100.
const Lines kDefaultEcho = {
    kEchoHeader,
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.100 u0=0.100 a2=0.100 a1=0.100",
    kEchoIntegration,
    "Кратность dt=10 dt=0.0100 сек tfinite=10.00 сек",
};

// Both example files must give these values, one written with points and the other with commas.
// The comparisons are exact, so the literals carry the f suffix: 0.1 as a double is not equal to
// the single nearest 0.1.
void ExpectExampleValues(const ModelParameters& s) {
    EXPECT_EQ(s.x1, 1.0f);
    EXPECT_EQ(s.f0, 0.0f);
    EXPECT_EQ(s.Ku, 2.0f);
    EXPECT_EQ(s.Kf, 0.0f);
    EXPECT_EQ(s.part, 0.5f);
    EXPECT_EQ(s.u0, 10.0f);
    EXPECT_EQ(s.a2, 1.0f);
    EXPECT_EQ(s.a1, 3.0f);
    EXPECT_EQ(s.alfa1, 0.1f);
    EXPECT_EQ(s.alfa2, 3.0f);
    EXPECT_EQ(s.alfastep, 0.1f);
    EXPECT_EQ(s.factor, 20);
    EXPECT_EQ(s.tfinite, 30.0f);
    EXPECT_EQ(s.dt, 0.025f);
}

// A state whose every parameter differs from anything a file or a default gives, so
// that a value left alone is visible.
ModelParameters Sentinels() {
    // 42 is exact in both the integer and the single-precision members, so one value marks them
    // all. A parameter added to the struct has to be marked here too, or a store that was skipped
    // would go unseen.
    ModelParameters s;
    s.x1 = s.f0 = s.Ku = s.Kf = s.part = s.u0 = 42;
    s.a2 = s.a1 = s.alfa1 = s.alfa2 = s.alfastep = 42;
    s.factor = 42;
    s.tfinite = s.dt = 42;
    s.robust = {42, 42, 42, 42, 42};
    return s;
}

TEST(LoadParameters, ReadsTheExampleFileAndEchoesIt) {
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {kExample, '.'}, log);
    ExpectExampleValues(state);
    EXPECT_EQ(log.lines, kExampleEcho);
}

TEST(LoadParameters, ReadsAFileWrittenWithCommasUnderACommaSeparator) {
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {kExampleComma, ','}, log);
    ExpectExampleValues(state);
    EXPECT_EQ(log.lines, kExampleEcho);  // the log prints points under every separator
}

// Reading the wrong kind of file is not an error. Whole numbers such as x1=1 hold no separator and
// are read as usual, while each fraction falls back to its default and is named in a warning after
// the echo.
TEST(LoadParameters, FractionsWrittenWithPointsReadAsDefaultsUnderACommaSeparator) {
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {kExample, ','}, log);
    EXPECT_EQ(state.x1, 1.0f);
    // The default replaces 0.5, and the step follows it: 0.1 / 20 = 0.0050 in the echo, not
    // 0.0250.
    EXPECT_EQ(state.part, 0.1f);
    EXPECT_EQ(state.alfa2, 3.0f);
    // The file's 0.1 equals the default, so this check passes either way. Only the warning shows
    // that the text was not read as a number.
    EXPECT_EQ(state.alfastep, 0.1f);
    EXPECT_EQ(state.factor, 20);
    EXPECT_EQ(log.lines, (Lines{
                             kEchoHeader,
                             "x1=1.000 f0=0.000 Ku=2.000 Kf=0.000 part=0.100 u0=10.000 "
                             "a2=1.000 a1=3.000",
                             kEchoIntegration,
                             "Кратность dt=20 dt=0.0050 сек tfinite=30.00 сек",
                             // Each misread value is named, in the order the keys are read.
                             "Внимание: part=0.5 не число при разделителе дробной части \",\", "
                             "взято значение по умолчанию 0.100",
                             "Внимание: alfa1=0.1 не число при разделителе дробной части \",\", "
                             "взято значение по умолчанию 0.100",
                             "Внимание: alfastep=0.1 не число при разделителе дробной части "
                             "\",\", взято значение по умолчанию 0.100",
                         }));
}

TEST(LoadParameters, MissingFileGivesTheDefaultsSilently) {
    TempDir dir;
    // Starting from 42 shows that the defaults are really stored, not just left over from the
    // struct's own initial values.
    ModelParameters state = Sentinels();
    LineRecorder log;
    LoadParameters(state, {dir.path() / "absent.txt", '.'}, log);
    for (float value : {state.x1, state.f0, state.Ku, state.Kf, state.part, state.u0, state.a2,
                        state.a1, state.alfa1, state.alfa2, state.alfastep}) {
        EXPECT_EQ(value, 0.1f);
    }
    EXPECT_EQ(state.factor, 10);
    EXPECT_EQ(state.tfinite, 10.0f);
    EXPECT_EQ(state.dt, 0.01f);  // 0.1f / 10 rounds to the single nearest 0.01
    // The robust limits were 42 as well, so this holds only if the reading has reset them to their
    // default of 0.
    EXPECT_FALSE(RobustActive(state.robust));
    EXPECT_EQ(log.lines, kDefaultEcho);
}

TEST(LoadParameters, EchoesEveryNumberInFullEvenPastTheOldLineLimit) {
    TempDir dir;
    // Eight numbers of 35 characters each make a line of over 300 characters, which must not be
    // cut. The step, 1e30 / 10, is still within single precision, so the reading does not fault.
    const auto file = dir.Write("params.txt",
                                "[Data]\nx1=1e30\nf0=1e30\nKu=1e30\nKf=1e30\npart=1e30\nu0=1e30\n"
                                "[L1P]\na2=1e30\na1=1e30\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {file, '.'}, log);
    const std::string big = "1000000015047466219876688855040.000";  // 1e30 in single precision
    // The size is asserted first because the next check indexes the lines. Four lines also mean
    // that no warning was added.
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[1], "x1=" + big + " f0=" + big + " Ku=" + big + " Kf=" + big +
                                " part=" + big + " u0=" + big + " a2=" + big + " a1=" + big);
}

TEST(LoadParameters, EchoesValuesThatOnlyTheEchoUses) {
    TempDir dir;
    const auto file = dir.Write("params.txt", "[Data]\nf0=-123.456\nKf=1e10\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {file, '.'}, log);
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[1],
              "x1=0.100 f0=-123.456 Ku=0.100 Kf=10000000000.000 part=0.100 u0=0.100 a2=0.100 "
              "a1=0.100");
}

TEST(LoadParameters, EachReadingReplacesTheWholeState) {
    // The second file names x1 alone. Everything else the first file set must go back to its
    // default, and the step with it: 0.1 / 10 instead of 0.1 / 20.
    TempDir dir;
    const auto first = dir.Write("first.txt", "[Data]\nx1=2\nu0=5\n[Model]\nfactor=20\n");
    const auto second = dir.Write("second.txt", "[Data]\nx1=3\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {first, '.'}, log);
    LoadParameters(state, {second, '.'}, log);
    EXPECT_EQ(state.x1, 3.0f);
    EXPECT_EQ(state.u0, 0.1f);  // absent from the second file: its default, not the first's 5
    EXPECT_EQ(state.factor, 10);
    EXPECT_EQ(state.dt, 0.01f);
    // The recorder keeps both echoes, four lines each, because nothing clears it between the
    // readings.
    EXPECT_EQ(log.lines.size(), 8u);
}

TEST(LoadParameters, ReadsAValueWhole) {
    TempDir dir;
    // 2046 zeros, then "1" as the 2047th character and "5" beyond it: fifteen.
    const auto file = dir.Write("params.txt", "[Data]\nx1=" + std::string(2046, '0') + "15\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {file, '.'}, log);
    // A value cut after 2047 characters would read as 1.
    EXPECT_EQ(state.x1, 15.0f);
}

// A value in the file, however spelled: the default when it is not a number, the overflow
// fault beyond single precision, else the value stored.
class LoadParametersSpellingTest : public ::testing::TestWithParam<testing::NumberSpelling> {};

TEST_P(LoadParametersSpellingTest, StoresByTheValueTheTextDenotes) {
    const testing::NumberSpelling& c = GetParam();
    ModelParameters state;
    LineRecorder log;
    // This overload takes a reader already filled from text, so the table of spellings needs no
    // files on disk.
    const IniReader file = IniReader::fromText("[Data]\nx1=" + c.text + "\n");
    // Three outcomes are possible: no value means the default, a magnitude above the largest
    // single means the fault, and anything else is stored. A value only just above the limit
    // belongs to the fault, even where rounding to nearest would bring it back to the largest
    // single.
    if (c.value && std::fabs(*c.value) > std::numeric_limits<float>::max()) {
        EXPECT_THROW(LoadParameters(state, file, '.', log), FloatingPointFault);
        // The echo is written after the values have been read, so a fault leaves the log empty.
        EXPECT_TRUE(log.lines.empty());
        return;
    }
    LoadParameters(state, file, '.', log);
    // The value is rounded to double and then to single. Near the midpoint between two singles,
    // two roundings can end on a different neighbour than one, so dropping the inner cast could
    // change the expected result.
    const float expected = c.value ? static_cast<float>(static_cast<double>(*c.value))
                                   : static_cast<float>(kDefaultReal);
    EXPECT_EQ(state.x1, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadParametersSpellingTest,
                         ::testing::ValuesIn(testing::NumberSpellings()),
                         [](const auto& info) { return info.param.name; });

// One line of a file and what it stores; every other key takes its default.
struct LineCase {
    const char* name;
    const char* section;
    const char* line;
    char separator;
    // A plain function pointer, filled from the Stored templates below, lets one table check
    // members of different types and at different depths.
    double (*field)(const ModelParameters&);
    // A double holds every single and every 32-bit integer exactly, so the test can compare with
    // EXPECT_EQ and needs no tolerance.
    double expected;
    // The line logged after the echo when the text is a number only with the other
    // separator; none otherwise.
    const char* warning = nullptr;
};

// What a key stores, read through a pointer to its member whatever the member's type.
template <auto member>
double Stored(const ModelParameters& s) {
    return static_cast<double>(s.*member);
}

// The same for a key of the Robust section.
template <auto member>
double RobustStored(const ModelParameters& s) {
    // A pointer to a member of the nested struct cannot be applied to ModelParameters itself, so
    // this variant steps into robust first.
    return static_cast<double>(s.robust.*member);
}

// The single nearest 0.1, widened. It is about 0.1000000015, so a stored default would not equal
// the double literal 0.1.
constexpr double kDefault = static_cast<double>(0.1f);

class LoadParametersLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LoadParametersLineTest, StoresTheValue) {
    const auto& c = GetParam();
    TempDir dir;
    // The file holds one header and one line, so everything but the key under test takes its
    // default. No row may set factor to 0, or the step's division would fault before the checks.
    const auto file = dir.Write("params.txt", std::string("[") + c.section + "]\n" + c.line + "\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {file, c.separator}, log);
    EXPECT_EQ(c.field(state), c.expected);
    if (c.warning == nullptr) {
        EXPECT_EQ(log.lines.size(), 4u);  // the echo only: no line of a reading's own
    } else {
        // The first four lines are compared with themselves, so this checks only that exactly one
        // line follows the echo and what it says. The echo's own text is checked by the tests
        // above.
        EXPECT_EQ(log.lines,
                  (Lines{log.lines[0], log.lines[1], log.lines[2], log.lines[3], c.warning}));
    }
}

// Integer keys follow rules of their own. "$14" is hexadecimal, 16 + 4 = 20, and "$FFFFFFFF" fills
// all 32 bits of a signed integer, which is -1. 2147483648 is one past the largest such integer,
// so factor gets its default of 10, as it does for "20.0", and no warning is logged. tfinite is
// parsed as an integer but kept as a single: 16777217 is 2^24 + 1, which a single cannot hold, and
// becomes 16777216. For real keys, 1e-50 is too small for a single and becomes 0 without a fault.
const LineCase kLineCases[] = {
    {"EmptyValue", "Data", "x1=", '.', Stored<&ModelParameters::x1>, kDefault},
    {"CommaUnderPoint", "Data", "part=0,5", '.', Stored<&ModelParameters::part>, kDefault,
     "Внимание: part=0,5 не число при разделителе дробной части \".\", взято значение по "
     "умолчанию 0.100"},
    {"PointUnderComma", "Data", "part=0.5", ',', Stored<&ModelParameters::part>, kDefault,
     "Внимание: part=0.5 не число при разделителе дробной части \",\", взято значение по "
     "умолчанию 0.100"},
    // Blanks and quotes around the value are not part of its text.
    {"QuotedPointUnderComma", "Data", "x1 = \" -2.5e-1 \"", ',', Stored<&ModelParameters::x1>,
     kDefault,
     "Внимание: x1=-2.5e-1 не число при разделителе дробной части \",\", взято значение по "
     "умолчанию 0.100"},
    // Any separator but "," takes "," as the other one.
    {"CommaUnderSlash", "L1P", "a2=0,5", '/', Stored<&ModelParameters::a2>, kDefault,
     "Внимание: a2=0,5 не число при разделителе дробной части \"/\", взято значение по "
     "умолчанию 0.100"},
    // Not a number under either separator, or an integer key: no warning.
    {"TwoSeparatorsUnderComma", "Data", "part=1.000,5", ',', Stored<&ModelParameters::part>,
     kDefault},
    {"IntegerWithDecimalComma", "Model", "factor=20,0", ',', Stored<&ModelParameters::factor>,
     10.0},
    {"CommaUnderComma", "Data", "part=0,5", ',', Stored<&ModelParameters::part>, 0.5},
    {"LeadingSeparator", "alfa", "alfa1=.5", '.', Stored<&ModelParameters::alfa1>, 0.5},
    {"TrailingSeparator", "alfa", "alfa2=3.", '.', Stored<&ModelParameters::alfa2>, 3.0},
    {"ExponentUnderPoint", "Data", "u0=1E2", '.', Stored<&ModelParameters::u0>, 100.0},
    {"ExponentUnderComma", "Data", "u0=1E2", ',', Stored<&ModelParameters::u0>, 100.0},
    {"NegativeWithExponent", "Data", "x1=-2.5e-1", '.', Stored<&ModelParameters::x1>, -0.25},
    {"GroupSeparator", "Data", "Ku=1 000", '.', Stored<&ModelParameters::Ku>, kDefault},
    {"Letters", "Data", "Ku=two", '.', Stored<&ModelParameters::Ku>, kDefault},
    {"BelowSingleRangeIsZero", "Data", "x1=1e-50", '.', Stored<&ModelParameters::x1>, 0.0},
    {"RoundedToSingle", "Data", "x1=0.1", '.', Stored<&ModelParameters::x1>, kDefault},
    {"IntegerWithDecimalPoint", "Model", "factor=20.0", '.', Stored<&ModelParameters::factor>,
     10.0},
    {"ZeroXHexadecimal", "Model", "tfinite=0x1E", '.', Stored<&ModelParameters::tfinite>, 30.0},
    {"DollarHexadecimal", "Model", "factor=$14", '.', Stored<&ModelParameters::factor>, 20.0},
    {"AllBitsHexadecimal", "Model", "factor=$FFFFFFFF", '.', Stored<&ModelParameters::factor>,
     -1.0},
    {"PlusSign", "Model", "factor=+7", '.', Stored<&ModelParameters::factor>, 7.0},
    {"LeadingZeroNotOctal", "Model", "factor=010", '.', Stored<&ModelParameters::factor>, 10.0},
    {"IntegerOutOfRange", "Model", "factor=2147483648", '.', Stored<&ModelParameters::factor>,
     10.0},
    {"NegativeTfinite", "Model", "tfinite=-5", '.', Stored<&ModelParameters::tfinite>, -5.0},
    // Above 2^24 the integer is rounded to the nearest single.
    {"LargeTfiniteRounded", "Model", "tfinite=16777217", '.', Stored<&ModelParameters::tfinite>,
     16777216.0},
    // The blanks and quotes of the file's form.
    {"QuotedValue", "Data", "x1=\"0.5\"", '.', Stored<&ModelParameters::x1>, 0.5},
    {"BlanksAroundKeyAndValue", "Data", "  x1 =  0.5  ", '.', Stored<&ModelParameters::x1>, 0.5},
    {"KeyInOtherLetterCase", "data", "KU=4", '.', Stored<&ModelParameters::Ku>, 4.0},
    // The Robust section reads by the same rules, with 0 for its default.
    {"RobustTolerance", "Robust", "dpart=20", '.', RobustStored<&RobustParameters::dpart>, 20.0},
    {"RobustLimitWithComma", "Robust", "Msmax=2,5", ',', RobustStored<&RobustParameters::Msmax>,
     2.5},
    {"RobustEmptyIsZero", "Robust", "dKu=", '.', RobustStored<&RobustParameters::dKu>, 0.0},
    {"RobustWordIsZero", "Robust", "da2=ten", '.', RobustStored<&RobustParameters::da2>, 0.0},
    {"RobustPointUnderComma", "Robust", "da1=2.5", ',', RobustStored<&RobustParameters::da1>, 0.0,
     "Внимание: da1=2.5 не число при разделителе дробной части \",\", взято значение по "
     "умолчанию 0.000"},
    {"RobustKeyInOtherSection", "Data", "dKu=10", '.', RobustStored<&RobustParameters::dKu>, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadParametersLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose reading faults; the stores made before the fault stay, the rest keep
// their previous values, and no echo line is written.
struct FaultCase {
    const char* name;
    const char* contents;
    // The kind is checked along with the text, since a caller can tell faults apart by either.
    FloatingPointFault::Kind kind;
    const char* message;
    // A lambda without captures converts to this pointer, so each row carries its own checks of
    // what was stored before the fault.
    void (*expectState)(const ModelParameters&);
};

class LoadParametersFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LoadParametersFaultTest, EndsTheReadingWithTheFault) {
    const auto& c = GetParam();
    TempDir dir;
    const auto file = dir.Write("params.txt", c.contents);
    // With every member at 42, a value that is still 42 after the fault was never stored, while
    // 0.1 or 10 shows that a default was.
    ModelParameters state = Sentinels();
    LineRecorder log;
    try {
        LoadParameters(state, {file, '.'}, log);
        // Without this line a reading that does not throw would skip the handler and its checks of
        // the fault.
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
        EXPECT_STREQ(fault.what(), c.message);
    }
    EXPECT_TRUE(log.lines.empty());
    // The state was passed by reference and outlives the exception. Stores made before the fault
    // are not rolled back, so the order in which keys are read can be seen here.
    c.expectState(state);
}

// The rows follow the order of the reading: Data, then L1P, then Model, and the step's division
// last. 1e39 is above the largest single, about 3.4e38, so it faults at its own key and nothing
// after it is stored.
const FaultCase kFaultCases[] = {
    {"ZeroFactor", "[Data]\nx1=2\n[Model]\nfactor=0\ntfinite=30\n",
     FloatingPointFault::Kind::DivisionByZero, "Floating point division by zero",
     [](const ModelParameters& s) {
         EXPECT_EQ(s.x1, 2.0f);
         // The file does not set part, so its default is divided by the zero factor: 0.1 / 0 is a
         // division by zero.
         EXPECT_EQ(s.part, 0.1f);
         EXPECT_EQ(s.factor, 0);
         EXPECT_EQ(s.tfinite, 30.0f);  // read before the division
         EXPECT_EQ(s.dt, 42.0f);       // the division did not store
     }},
    {"ZeroFactorAndZeroPart", "[Data]\npart=0\n[Model]\nfactor=0\n",
     FloatingPointFault::Kind::InvalidOperation, "Invalid floating point operation",
     [](const ModelParameters& s) {
         // Here the step is 0 / 0, which has no value at all and so is an invalid operation, a
         // different kind from a nonzero number divided by zero.
         EXPECT_EQ(s.part, 0.0f);
         EXPECT_EQ(s.factor, 0);
         EXPECT_EQ(s.dt, 42.0f);
     }},
    {"FirstValueBeyondSingleRange", "[Data]\nx1=1e39\n", FloatingPointFault::Kind::Overflow,
     "Floating point overflow",
     [](const ModelParameters& s) {
         EXPECT_EQ(s.x1, 42.0f);
         // The absent f0 would have received its default of 0.1. It is still 42 because the
         // reading ended at x1, the key before it.
         EXPECT_EQ(s.f0, 42.0f);
         EXPECT_EQ(s.factor, 42);
     }},
    {"NegativeValueBeyondSingleRange", "[Data]\nx1=-1e39\n", FloatingPointFault::Kind::Overflow,
     "Floating point overflow", [](const ModelParameters& s) { EXPECT_EQ(s.x1, 42.0f); }},
    {"MiddleValueBeyondSingleRange", "[Data]\nx1=2\n[L1P]\na2=1e39\na1=5\n",
     FloatingPointFault::Kind::Overflow, "Floating point overflow",
     [](const ModelParameters& s) {
         EXPECT_EQ(s.x1, 2.0f);    // read before a2
         EXPECT_EQ(s.u0, 0.1f);    // its default, stored before a2
         EXPECT_EQ(s.a2, 42.0f);   // the faulting store
         EXPECT_EQ(s.a1, 42.0f);   // never read
         EXPECT_EQ(s.factor, 42);  // never read
         EXPECT_EQ(s.dt, 42.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadParametersFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadParameters, LargestSingleValuesDoNotFault) {
    TempDir dir;
    // 3.4e38 lies just below the largest single, about 3.4028e38. Together with the rows for 1e39
    // this brackets the limit on both the positive and the negative side.
    const auto file = dir.Write("params.txt", "[Data]\nx1=3.4e38\nf0=-3.4e38\n");
    ModelParameters state;
    LineRecorder log;
    LoadParameters(state, {file, '.'}, log);
    EXPECT_EQ(state.x1, 3.4e38f);
    EXPECT_EQ(state.f0, -3.4e38f);
}

}  // namespace
}  // namespace modal
