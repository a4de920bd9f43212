// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_test/step_test_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

#include "model/command_error.h"

namespace modal {
namespace {

// Ten samples of "t,u,x" whose input steps at the third.
std::string tenSamples(const std::string& separator = ",") {
    // Input is 1 for k=0 and k=1 and 2 from then on, and the output is k squared, so the third
    // line reads "2,2,4".
    std::string text;
    for (int k = 0; k < 10; ++k) {
        text += std::to_string(k) + separator + (k >= 2 ? "2" : "1") + separator +
                std::to_string(k * k) + "\n";
    }
    return text;
}

// Reads from memory, with no progress callback and no stop flag; "data.csv" is just the name that
// the messages carry.
StepRecord read(const std::string& text, double stepSize = 1) {
    std::istringstream in(text);
    return ReadStepTest(in, "data.csv", StepTestReading{stepSize, {}, nullptr});
}

// One way of writing the first two samples, with the values expected of the second.
struct AcceptedCase {
    std::string name;
    std::string text;
    double secondTime;  // t of the second sample
    double secondInput;
    double secondOutput;
};

class AcceptedForm : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedForm, ReadsTheSamples) {
    const AcceptedCase& row = GetParam();
    std::string text = row.text;
    // Nine more rows bring the total to eleven, above the minimum of ten, and their input of 2
    // supplies the step. They use commas whatever the case uses, so the separator has to be chosen
    // line by line for the semicolon, tab and space forms to pass.
    for (int k = 3; k < 12; ++k) text += std::to_string(k) + ",2," + std::to_string(k) + "\n";
    const StepRecord record = read(text);
    // An ASSERT, since the lines below index the samples.
    ASSERT_GE(record.samples.size(), 10u);
    EXPECT_DOUBLE_EQ(record.samples[1].t, row.secondTime);
    EXPECT_DOUBLE_EQ(record.samples[1].u, row.secondInput);
    EXPECT_DOUBLE_EQ(record.samples[1].x, row.secondOutput);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation. In the last case +1.5e0 is 1.5 and 625e-2 is 6.25.
INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedForm,
    testing::Values(AcceptedCase{"Commas", "0,1,5\n1.5,1,6.25\n", 1.5, 1, 6.25},
                    AcceptedCase{"SemicolonsWithCommaDecimals", "t;u;x\n0;1;5\n1,5;1;6,25\n", 1.5,
                                 1, 6.25},
                    AcceptedCase{"Tabs", "0\t1\t5\n1,5\t1\t6.25\n", 1.5, 1, 6.25},
                    AcceptedCase{"Spaces", "  0   1  5\n1.5 1 6.25\n", 1.5, 1, 6.25},
                    AcceptedCase{"SpacesWithCommaDecimals", "0 1 5\n1,5 1 6,25\n", 1.5, 1, 6.25},
                    AcceptedCase{"CommasAndSpaces", "0, 1, 5\n1.5, 1, 6.25\n", 1.5, 1, 6.25},
                    AcceptedCase{"ByteOrderMarkHeaderAndCrlf",
                                 "\xEF\xBB\xBFt,u,x\r\n0,1,5\r\n1.5,1,6.25\r\n", 1.5, 1, 6.25},
                    AcceptedCase{"CommentsAndBlankLines",
                                 "# test\n; another\n\n0,1,5\n\n1.5,1,6.25\n", 1.5, 1, 6.25},
                    AcceptedCase{"SignsAndExponents", "-1,1,5\n+1.5e0,1E0,625e-2\n", 1.5, 1, 6.25}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

// Without an input column the base is 0 and the input equals the step size from the first sample
// on.
TEST(StepTestFile, TakesTwoFieldsAsAStepOfTheGivenSizeAtTheFirstSample) {
    std::string text = "t,x\n";
    for (int k = 0; k < 10; ++k) text += std::to_string(k) + "," + std::to_string(2 * k) + "\n";
    const StepRecord record = read(text, 2.5);
    EXPECT_EQ(record.inputBase, 0);
    EXPECT_EQ(record.samples.front().u, 2.5);
    // The last row is k=9, so x = 2·9 = 18.
    EXPECT_EQ(record.samples.back().x, 18);
}

// The base is the first row's 1, not the 0 used when the input column is absent.
TEST(StepTestFile, TakesTheFirstInputAsItsBase) {
    EXPECT_EQ(read(tenSamples()).inputBase, 1);
}

struct RefusalCase {
    std::string name;
    std::string text;
    std::string message;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheFileTheLineAndTheFault) {
    try {
        // A step size of 0 makes the input of two-field rows equal to its base of 0, so there is
        // no step to find.
        read(GetParam().text, GetParam().name == "ZeroStep" ? 0 : 1);
        // Reached when nothing was thrown; an exception of another type passes the catch and fails
        // the test as well.
        FAIL() << "read";
    } catch (const StepTestFileError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// TimeGoesBack repeats t=1, so equal times are refused too. In TwoSeparators the semicolon splits
// the row, leaving "1,5,0" as field 2, which is no number. TooFewSamples is reported at the last
// line, 6, after the blank line and the comment.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusal,
    testing::Values(
        RefusalCase{"TimeGoesBack", "t,u,x\n0,1,0\n1,1,0\n1,2,0\n" + tenSamples(),
                    "data.csv:4: время не возрастает"},
        RefusalCase{"NotANumber", "0,1,0\n1,1,0\n2,x,0\n", "data.csv:3: не число в поле 2"},
        RefusalCase{"NotANumberInTheLastField", "0,1,0\n1,1,0x1\n",
                    "data.csv:2: не число в поле 3"},
        RefusalCase{"TwoSeparators", "0;1;0\n1;1,5,0;0\n", "data.csv:2: не число в поле 2"},
        RefusalCase{"NotFinite", "0,1,0\n1,1,inf\n", "data.csv:2: не число в поле 3"},
        RefusalCase{"FourFields", "# four\n0,1,0,0\n", "data.csv:2: ожидалось 2 или 3 поля"},
        RefusalCase{"OneField", "t,u,x\n5\n", "data.csv:2: ожидалось 2 или 3 поля"},
        RefusalCase{"FieldsChangeInNumber", "0,1,0\n1,1\n", "data.csv:2: ожидалось 3 поля"},
        RefusalCase{"TooFewSamples", "t,x\n0,0\n1,1\n2,2\n\n# end\n",
                    "data.csv:6: меньше 10 точек"},
        RefusalCase{"InputNeverMoves",
                    "0,1,0\n1,1,1\n2,1,2\n3,1,3\n4,1,4\n5,1,5\n6,1,6\n7,1,7\n"
                    "8,1,8\n9,1,9\n",
                    "data.csv:10: вход не меняется: нет ступеньки"},
        RefusalCase{"ZeroStep", "0,0\n1,1\n2,2\n3,3\n4,4\n5,5\n6,6\n7,7\n8,8\n9,9\n10,10\n",
                    "data.csv:11: вход не меняется: нет ступеньки"},
        RefusalCase{"LineTooLong", "0,1,0\n1,1," + std::string(5000, '1') + "\n",
                    "data.csv:2: строка длиннее 4096 байт"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(StepTestFile, ReadsAMillionLinesAndToldItsProgress) {
    std::string text;
    // The longest row, "999999,1,0.5" with its line end, takes 13 bytes, so a million rows fit
    // without the string growing.
    text.reserve(20'000'000);
    for (int k = 0; k < 1'000'000; ++k) {
        text += std::to_string(k) + "," + (k > 0 ? "1" : "0") + ",0.5\n";
    }
    std::istringstream in(text);
    std::uint64_t lastRead = 0;
    int reports = 0;
    const StepRecord record =
        ReadStepTest(in, "big.csv",
                     StepTestReading{1,
                                     [&](std::uint64_t read, std::uint64_t size) {
                                         lastRead = read;
                                         EXPECT_EQ(size, text.size());
                                         ++reports;
                                     },
                                     nullptr},
                     text.size());
    EXPECT_EQ(record.samples.size(), 1'000'000u);
    EXPECT_EQ(lastRead, text.size());
    // More than one report shows that progress is told during the reading and not just at its end.
    EXPECT_GT(reports, 1);
}

TEST(StepTestFile, StopsWhenAsked) {
    std::istringstream in(tenSamples());
    // Set before the reading starts; the text itself is valid, so the flag is the sole reason to
    // throw.
    const std::atomic<bool> stop{true};
    EXPECT_THROW(ReadStepTest(in, "data.csv", StepTestReading{1, {}, &stop}), CommandInterrupted);
}

}  // namespace
}  // namespace modal
