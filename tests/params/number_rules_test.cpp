// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/number_rules.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/number_spellings.h"

namespace modal {
namespace {

// Checks how text becomes a number, for reals and for integers. In each table a row pairs a
// spelling with the value it must give, or with an empty optional when the text must be refused,
// and one parameterized test runs the parser over the rows. A second real test takes shared
// spellings and tries them with and without a minus sign, and a separate one parses under another
// process locale. Refusal is checked first, so a row without a value ends before anything is
// dereferenced.
struct RealCase {
    const char* name;
    std::string text;
    char separator;
    std::optional<Extended> expected;  // nothing: the text is not a number
};

class ParseRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTest, ReadsTheTextByTheRealRule) {
    const auto& c = GetParam();
    const std::optional<Extended> result = ParseReal(c.text, c.separator);
    if (!c.expected) {
        // The message is built only when the expectation fails, that is when a value is present,
        // so the dereference cannot hit an empty optional.
        EXPECT_FALSE(result.has_value()) << "read as " << static_cast<double>(*result);
        return;
    }
    ASSERT_TRUE(result.has_value());
    // The comparison is exact, with no tolerance. That is why the table uses L literals: where
    // long double is wider than double, 0.1 and 0.1L are different values, and a parser that went
    // through double would fail the row.
    EXPECT_EQ(*result, *c.expected);
}

// The separator is the row's own, and the other one makes the whole text invalid instead of ending
// the number early: "0,5" under '.' gives nothing, not 0. An exponent letter without digits is
// accepted and adds nothing, so "5e" is 5, while "e5" has no mantissa and is refused. 1e39 is
// above the largest float yet still a number here; 1e5000 is beyond long double and is not.
const RealCase kRealCases[] = {
    // Mantissa forms.
    {"Integer", "5", '.', 5.0L},
    {"TrailingSeparator", "3.", '.', 3.0L},
    {"LeadingSeparator", ".5", '.', 0.5L},
    {"SeparatorAlone", ".", '.', 0.0L},
    {"Fraction", "5.25", '.', 5.25L},
    {"LeadingZeros", "007", '.', 7.0L},
    {"NearestExtendedToOneTenth", "0.1", '.', 0.1L},
    {"CommaSeparator", "0,5", ',', 0.5L},
    // Signs and exponents.
    {"PlusSign", "+5", '.', 5.0L},
    {"NegativeWithExponent", "-2.5e-1", '.', -0.25L},
    {"NegativeWithExponentCommaSeparator", "-2,5e-1", ',', -0.25L},
    {"CapitalExponent", "1E2", '.', 100.0L},
    {"CapitalExponentCommaSeparator", "1E2", ',', 100.0L},
    {"SignedExponent", "1e+2", '.', 100.0L},
    {"ExponentLetterAloneLower", "5e", '.', 5.0L},
    {"ExponentLetterAloneUpper", "2.5E", '.', 2.5L},
    {"BeyondSingleRangeIsStillANumber", "1e39", '.', 1e39L},
    {"BelowSingleRangeIsStillANumber", "1e-50", '.', 1e-50L},
    // Blanks: spaces only.
    {"SpacesAround", "  2.5  ", '.', 2.5L},
    {"TabBefore", "\t2.5", '.', std::nullopt},
    {"TabAfter", "2.5\t", '.', std::nullopt},
    {"OnlySpaces", "   ", '.', std::nullopt},
    {"Empty", "", '.', std::nullopt},
    // The other separator, group separators and stray characters.
    {"CommaWhereSeparatorIsPoint", "0,5", '.', std::nullopt},
    {"PointWhereSeparatorIsComma", "0.5", ',', std::nullopt},
    {"SpaceAsGroupSeparator", "1 000", '.', std::nullopt},
    {"CommaAsGroupSeparator", "1,000.5", '.', std::nullopt},
    {"SecondSeparator", "1.2.3", '.', std::nullopt},
    {"TwoNumbers", "2.5 3", '.', std::nullopt},
    {"Letters", "abc", '.', std::nullopt},
    {"TrailingLetter", "2.5x", '.', std::nullopt},
    {"SignAlone", "-", '.', std::nullopt},
    {"DoubleSign", "--1", '.', std::nullopt},
    {"SpaceAfterSign", "- 1", '.', std::nullopt},
    {"ExponentWithoutMantissa", "e5", '.', std::nullopt},
    {"FractionalExponent", "1e2.5", '.', std::nullopt},
    {"SpaceBeforeExponent", "1 e2", '.', std::nullopt},
    {"HexadecimalIsNotAReal", "0x10", '.', std::nullopt},
    {"Infinity", "inf", '.', std::nullopt},
    {"NotANumber", "nan", '.', std::nullopt},
    {"BeyondExtendedRange", "1e5000", '.', std::nullopt},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ParseRealTest, ::testing::ValuesIn(kRealCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same values written many ways: decided by the value, not by the spelling's length.
class ParseRealSpellingTest : public ::testing::TestWithParam<testing::NumberSpelling> {};

TEST_P(ParseRealSpellingTest, DecidesByTheValueTheTextDenotes) {
    const testing::NumberSpelling& c = GetParam();
    // The sign is put directly before the digits and the blanks outside it, because a space after
    // a sign is refused. The shared spellings must therefore carry no sign of their own.
    for (const std::string sign : {"", "-"}) {
        const std::optional<Extended> result = ParseReal("  " + sign + c.text + " ", '.');
        if (!c.value) {
            EXPECT_FALSE(result.has_value()) << sign << ": read as " << *result;
            // Goes on to the other sign instead of returning, so a refused spelling is checked
            // with the minus too.
            continue;
        }
        ASSERT_TRUE(result.has_value()) << sign;
        EXPECT_EQ(*result, sign.empty() ? *c.value : -*c.value) << sign;
        // Zero and negative zero compare equal, so the line above would not notice a lost minus on
        // a zero; the sign bit does.
        EXPECT_EQ(std::signbit(*result), !sign.empty()) << sign;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseRealSpellingTest,
                         ::testing::ValuesIn(testing::NumberSpellings()),
                         [](const auto& info) { return info.param.name; });

// Qt sets the process locale from the environment; the separator must come only from
// the argument.
TEST(ParseReal, IgnoresTheProcessLocale) {
    // Copied into a string because the returned pointer may refer to storage that the next
    // setlocale call overwrites.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    }
    // Russian uses a decimal comma, so a parser built on the C library's locale would stop at the
    // point in "2.5" and accept "2,5", the reverse of what is expected below.
    const std::optional<Extended> point = ParseReal("2.5", '.');
    const std::optional<Extended> comma = ParseReal("2,5", '.');
    // Restored before the assertions: a failing ASSERT_TRUE leaves the function at once and would
    // hand the Russian locale to the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, 2.5L);
    EXPECT_FALSE(comma.has_value());
}

struct IntegerCase {
    const char* name;
    std::string text;
    // An optional keeps a refusal apart from every integer, 0 and -1 included.
    std::optional<std::int32_t> expected;  // nothing: the text breaks the integer rule
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, ReadsTheTextByTheIntegerRule) {
    const auto& c = GetParam();
    const std::optional<std::int32_t> result = ParseInteger(c.text);
    if (!c.expected) {
        EXPECT_FALSE(result.has_value()) << "read as " << *result;
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, *c.expected);
}

// Decimal text is held to the signed range, but hexadecimal text gives the 32 bits themselves:
// $FFFFFFFF reads as -1, although decimal 2147483648 is already refused. Only significant hex
// digits count towards the limit of eight, so $000000014 is 20 while $100000000 is refused. The
// smallest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int before
// the minus is applied.
const IntegerCase kIntegerCases[] = {
    // Decimal.
    {"Plain", "20", 20},
    {"PlusSign", "+7", 7},
    {"MinusSign", "-7", -7},
    {"LeadingZerosAreNotOctal", "010", 10},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", -2147483647 - 1},
    {"AboveRange", "2147483648", std::nullopt},
    {"BelowRange", "-2147483649", std::nullopt},
    {"FarAboveRange", "99999999999999999999", std::nullopt},
    {"DecimalPoint", "20.0", std::nullopt},
    {"Exponent", "2e1", std::nullopt},
    {"SpaceAfterSign", "+ 7", std::nullopt},
    {"GroupSeparator", "1 000", std::nullopt},
    // Blanks: spaces before only.
    {"SpacesBefore", "  20", 20},
    {"SpaceAfter", "20 ", std::nullopt},
    {"TabBefore", "\t20", std::nullopt},
    {"Empty", "", std::nullopt},
    {"OnlySpaces", "  ", std::nullopt},
    // Hexadecimal.
    {"DollarPrefix", "$14", 20},
    {"LowerXPrefix", "x1E", 30},
    {"UpperXPrefix", "X1e", 30},
    {"ZeroLowerXPrefix", "0x1E", 30},
    {"ZeroUpperXPrefix", "0X1e", 30},
    {"SpacesBeforeHex", "  $14", 20},
    {"AllBitsSetIsMinusOne", "$FFFFFFFF", -1},
    {"SignBitOnly", "$80000000", -2147483647 - 1},
    {"LeadingZerosDoNotCount", "$000000014", 20},
    {"NineSignificantDigits", "$100000000", std::nullopt},
    {"SignedHex", "-$14", std::nullopt},
    {"SignInsideHex", "$-1", std::nullopt},
    {"PrefixAlone", "$", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"NonHexDigit", "$1G", std::nullopt},
    // Any length: leading zeros do not count, whatever their number.
    {"LongLeadingZeros", std::string(5000, '0') + "20", 20},
    {"LongLeadingZerosNegative", "-" + std::string(5000, '0') + "20", -20},
    {"LongLeadingZerosHex", "0x" + std::string(5000, '0') + "FFFFFFFE", -2},
    {"LongRunOfDigits", std::string(5000, '1'), std::nullopt},
    {"SpaceAfterHex", "$14 ", std::nullopt},
    {"Letters", "ten", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ParseIntegerTest, ::testing::ValuesIn(kIntegerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
