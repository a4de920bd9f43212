// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/log_line.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace modal {
namespace {

// Checks that FormatLogLine turns a format and typed values into an exact line, and that LogLine
// hands such lines to a sink. One table lists formats with their expected text, another lists
// mismatches that must throw; both go through the Format helper, which unpacks a row's vector into
// the argument list. Separate tests cover long lines, a locale with a decimal comma, and the order
// in which a sink receives its lines.
struct FormatCase {
    const char* name;
    const char* format;
    std::vector<LogValue> values;
    std::string expected;
};

std::string Format(const FormatCase& c) {
    // The production signature takes an initializer list; the table keeps a vector, so
    // dispatch on the handful of arities the program's messages use.
    const auto& v = c.values;
    switch (v.size()) {
        case 0:
            return FormatLogLine(c.format, {});
        case 1:
            return FormatLogLine(c.format, {v[0]});
        case 2:
            return FormatLogLine(c.format, {v[0], v[1]});
        case 3:
            return FormatLogLine(c.format, {v[0], v[1], v[2]});
        case 4:
            return FormatLogLine(c.format, {v[0], v[1], v[2], v[3]});
        default:
            // The failure is recorded without leaving the function, so a value still has to be
            // returned. A row with five or more values needs a new case above.
            ADD_FAILURE() << "table case with too many values";
            return {};
    }
}

class FormatLogLineTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLogLineTest, ProducesTheExactLine) {
    EXPECT_EQ(Format(GetParam()), GetParam().expected);
}

// Integers are written as std::int32_t and reals as double because the value's type must fit its
// conversion. Single-precision inputs are widened first, so the expected text shows the stored
// value: the float just above 0.25 prints as 0.2500000298.
const FormatCase kFormatCases[] = {
    {"IntegrationStepEcho",
     "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек",
     {std::int32_t{10}, 0.1, 10.0},
     "Кратность dt=10 dt=0.1000 сек tfinite=10.00 сек"},
    // The scan's initial minimum: a fixed-point print must never switch to an exponent.
    {"LargeValueWithoutExponent", "%.3f", {9999999827968.0}, "9999999827968.000"},
    {"LargestSingleWithoutExponent",
     "%.2f",
     {static_cast<double>(std::numeric_limits<float>::max())},
     "340282346638528859811704183484516925440.00"},
    {"NegativeFiveDecimals", "%.5f", {-0.25}, "-0.25000"},
    {"NegativeInteger", "%i", {std::int32_t{-7}}, "-7"},
    {"SmallestInteger", "%i", {std::int32_t{-2147483647 - 1}}, "-2147483648"},
    {"TenDecimalsOfSingleNextAboveQuarter",
     "%.10f",
     {static_cast<double>(std::nextafter(0.25f, 1.0f))},
     "0.2500000298"},
    {"RoundsToNearestAtThreeDecimals", "%.3f", {static_cast<double>(2.9999993f)}, "3.000"},
    {"NoConversions", "Выполняю расчет...", {}, "Выполняю расчет..."},
    {"PercentSign", "100%% при alfa=%.3f", {0.5}, "100% при alfa=0.500"},
    {"GainsLine",
     "Для степени устойчивости alfa=%.5f Ke=%.5f b2=%.5f b1=%.5f",
     {1.0, 1.0, 2.0, -7.0},
     "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000"},
    // Texts from the parameter file are copied, never read as formats.
    {"QuotedTextAndCharacter",
     "Внимание: %s=%s не число при разделителе дробной части \"%c\"",
     {std::string_view("part"), std::string_view("0.5%n%s"), ','},
     "Внимание: part=0.5%n%s не число при разделителе дробной части \",\""},
};

INSTANTIATE_TEST_SUITE_P(Table, FormatLogLineTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLogLine, LongLineIsNotCut) {
    // The prefix alone is longer than 255 characters, so a fixed buffer of 256 would cut the line
    // before the number.
    const std::string prefix(300, 'a');
    EXPECT_EQ(FormatLogLine(prefix + "%.2f", {1.5}), prefix + "1.50");

    // The parameter echo with extreme magnitudes is the program's own way to a long line.
    const std::string big = "1000000000000000019884624838656.000";  // 1e30 as a double
    const std::string line =
        FormatLogLine("x1=%.3f f0=%.3f Ku=%.3f Kf=%.3f part=%.3f u0=%.3f a2=%.3f a1=%.3f",
                      {1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30});
    const std::string expected = "x1=" + big + " f0=" + big + " Ku=" + big + " Kf=" + big +
                                 " part=" + big + " u0=" + big + " a2=" + big + " a1=" + big;
    // Guards the test's own premise: eight numbers of 35 characters make 280 even before the names
    // are added.
    EXPECT_GT(expected.size(), 255u);
    EXPECT_EQ(line, expected);
}

// Qt sets the process locale from the environment; a Russian locale must not turn the
// log's decimal point into a comma.
TEST(FormatLogLine, UsesPointUnderCommaLocale) {
    // The returned pointer may refer to storage that the next setlocale call overwrites, so the
    // name is copied into a string first.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale was not changed, so skipping here leaves nothing to restore.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    }
    const std::string line = FormatLogLine("e=%.3f dt=%.4f factor=%i", {1.5, -0.025, 20});
    // The locale belongs to the whole process, so it is put back before the check and later tests
    // run under the old one.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(line, "e=1.500 dt=-0.0250 factor=20");
}

struct MismatchCase {
    const char* name;
    const char* format;
    std::vector<LogValue> values;
};

class FormatLogLineMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(FormatLogLineMismatchTest, IsAProgrammingError) {
    const auto& c = GetParam();
    // The row is recast as a format case to reuse the dispatch on arity. Its expected text stays
    // empty and is never compared.
    FormatCase asFormat{c.name, c.format, c.values, ""};
    EXPECT_THROW(Format(asFormat), std::logic_error);
}

// Both the number of values and their types must fit: 3.0 is refused for %i and an integer for
// %.3f, with no conversion between them. %d is refused even with an integer, since %i is the
// accepted spelling.
const MismatchCase kMismatchCases[] = {
    {"TooFewValues", "alfa=%.3f e=%.3f", {1.0}},
    {"TooManyValues", "alfa=%.3f", {1.0, 2.0}},
    {"ValueWithoutConversion", "Результаты синтеза:", {1.0}},
    {"IntegerForFixedPoint", "%.3f", {std::int32_t{3}}},
    {"RealForInteger", "%i", {3.0}},
    {"RealForText", "%s", {3.0}},
    {"TextForCharacter", "%c", {std::string_view(",")}},
    {"UnsupportedConversion", "%d", {std::int32_t{3}}},
};

INSTANTIATE_TEST_SUITE_P(Table, FormatLogLineMismatchTest, ::testing::ValuesIn(kMismatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps its own copy of each line, so the test can compare them after the calls have returned.
class LineRecorder : public LogSink {
  public:
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

TEST(LogLine, AppendsOneLinePerCallInCallOrder) {
    LineRecorder sink;
    LogLine(sink, "Расчет будет выполнен для следующих исходных данных:");
    LogLine(sink, "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек", {std::int32_t{20}, 0.025, 30.0});
    LogLine(sink, "Результаты синтеза:");
    // Comparing the whole vector checks the number of lines, their order and their text at once;
    // an added line break would fail it too.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "Расчет будет выполнен для следующих исходных данных:",
                              "Кратность dt=20 dt=0.0250 сек tfinite=30.00 сек",
                              "Результаты синтеза:",
                          }));
}

}  // namespace
}  // namespace modal
