// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/delay_line.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace modal {
namespace {

// After push number n, Delayed() returns push number n - (length - 2) for length >= 3 and
// push number n itself for lengths 1 and 2 (no delay at all).
class DelayLineLengthTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(DelayLineLengthTest, DelaysByLengthMinusTwoPushes) {
    const std::int32_t length = GetParam();
    const std::int32_t delay = length >= 3 ? length - 2 : 0;
    DelayLine line(length);
    for (std::int32_t n = 1; n <= 3 * length + 5; ++n) {
        line.Push(static_cast<float>(n));
        if (n - delay >= 1) {
            EXPECT_EQ(line.Delayed(), static_cast<float>(n - delay)) << "after push " << n;
        }
        EXPECT_EQ(line.head(), n % length) << "after push " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DelayLineLengthTest, ::testing::Values(1, 2, 3, 4, 10, 37),
                         [](const auto& info) { return "Length" + std::to_string(info.param); });

TEST(DelayLine, LengthTenAfterTwentyPushesGivesTheTwelfth) {
    DelayLine line(10);
    for (int n = 1; n <= 20; ++n) line.Push(static_cast<float>(n));
    EXPECT_EQ(line.Delayed(), 12.0f);
}

// How a run uses the line: a fill of zeros, then one control value per step.
TEST(DelayLine, AfterAZeroFillTheFirstValueComesBackAtTheNinthRead) {
    DelayLine line(10);
    for (int i = 0; i < 10; ++i) line.Push(0.0f);
    EXPECT_EQ(line.head(), 0);  // a fill of exactly `length` pushes leaves head in place
    for (int n = 1; n <= 8; ++n) {
        line.Push(static_cast<float>(n));
        EXPECT_EQ(line.Delayed(), 0.0f) << "read after push " << n;
    }
    line.Push(9.0f);
    EXPECT_EQ(line.Delayed(), 1.0f);
    line.Push(10.0f);
    EXPECT_EQ(line.Delayed(), 2.0f);
}

TEST(DelayLine, DelayedChangesNothing) {
    DelayLine line(4);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) line.Push(v);
    const float first = line.Delayed();
    EXPECT_EQ(line.Delayed(), first);
    EXPECT_EQ(line.head(), 1);
    EXPECT_EQ(line.length(), 4);
}

TEST(DelayLine, KeepsSamplesBitForBit) {
    DelayLine line(1);
    for (float v : {-0.0f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::max(), -1.0e-30f}) {
        line.Push(v);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(line.Delayed()), std::bit_cast<std::uint32_t>(v));
    }
}

TEST(DelayLine, RefusesLengthsBelowOne) {
    for (std::int32_t length : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_THROW(DelayLine{length}, std::invalid_argument) << "length " << length;
    }
}

}  // namespace
}  // namespace modal
