// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/error_text.h"

#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace modal {
namespace {

struct ErrorTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTextTest, AppendsAFullStopAfterACharacterAboveIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

const ErrorTextCase kCases[] = {
    {"Overflow", "Floating point overflow", "Floating point overflow."},
    {"DivisionByZero", "Floating point division by zero", "Floating point division by zero."},
    // The last byte of a Cyrillic letter in UTF-8 is above ".".
    {"RussianText", "Надо указать степень устойчивости", "Надо указать степень устойчивости."},
    {"EndsInDigit", "factor=0", "factor=0."},
    {"EndsInSlash", "/tmp/", "/tmp/."},  // "/" follows "." in the character set
    {"EndsInFullStop", "abc.", "abc."},
    {"EndsInHyphen", "abc-", "abc-"},
    {"EndsInExclamation", "abc!", "abc!"},
    {"EndsInParenthesis", "(abc)", "(abc)"},
    {"EndsInSpace", "abc ", "abc "},
};

INSTANTIATE_TEST_SUITE_P(Table, ErrorBoxTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever throws it, an allocation failure reads as the same message to the user.
TEST(ErrorBoxText, AllocationFailureNamesTheLackOfMemory) {
    EXPECT_EQ(ErrorBoxText(std::bad_alloc()), "Недостаточно памяти для расчета.");
    EXPECT_EQ(ErrorBoxText(std::bad_array_new_length()), "Недостаточно памяти для расчета.");
    EXPECT_EQ(ErrorBoxText(std::runtime_error("Floating point overflow")),
              "Floating point overflow.");
}

// The boxes' title reads "синтеза"; the window caption's "ситеза" is a different text.
TEST(ErrorBoxText, ApplicationTitle) {
    EXPECT_STREQ(kApplicationTitle, "Модальный метод синтеза");
}

}  // namespace
}  // namespace modal
