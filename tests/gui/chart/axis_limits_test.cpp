// SPDX-License-Identifier: GPL-3.0-or-later
// The axis rule shared by the window's charts and the plots: for any finite range, round
// ticks of 1, 2, 2.5 or 5 × 10^k around every value with a margin, labels that show the
// ticks' values without rounding noise, and a zero tick that is exactly zero.
#include "gui/chart/axis_limits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace modal {
namespace {

struct AxisCase {
    const char* name;
    double low;
    double high;
};

class AxisLimitsTest : public testing::TestWithParam<AxisCase> {};

std::string label(const AxisLimits& limits, double value) {
    char text[64];
    std::snprintf(text, sizeof text, limits.labelFormat.c_str(), value);
    return text;
}

TEST_P(AxisLimitsTest, RoundTicksAroundTheValuesWithCleanLabels) {
    const auto [name, low, high] = GetParam();
    const AxisLimits limits = PaddedLimits(low, high);
    ASSERT_GE(limits.tickCount, 2) << name;
    ASSERT_LE(limits.tickCount, 12) << name;
    // Every value inside, off the frame (a positive range may start at zero, its margin cut).
    EXPECT_LT(limits.min, low);
    EXPECT_GT(limits.max, high);
    // A round step.
    const double step = (limits.max - limits.min) / (limits.tickCount - 1);
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    const bool round = std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                       std::fabs(mantissa - 2.5) < 1e-9 || std::fabs(mantissa - 5) < 1e-9;
    EXPECT_TRUE(round) << "step " << step;
    // Each label reads back as its tick, a multiple of the step, and differs from the next.
    std::string previous;
    for (int i = 0; i < limits.tickCount; ++i) {
        const double value = TickValue(limits, i);
        const std::string text = label(limits, value);
        const double read = std::strtod(text.c_str(), nullptr);
        const double multiple = std::round(read / step);
        EXPECT_NEAR(read, multiple * step, step * 1e-6) << text;
        EXPECT_NE(text, previous);
        EXPECT_EQ(text.find("-0.0"), std::string::npos) << text;
        if (multiple == 0) {
            EXPECT_EQ(value, 0.0) << "the zero tick is exact";
        }
        EXPECT_LE(text.size(), 10u) << text;
        previous = text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisLimitsTest,
    testing::Values(AxisCase{"Example", 0.4, 3}, AxisCase{"Tiny", 0, 4.2e-17},
                    AxisCase{"TinyBothSigns", -1e-30, 3e-30}, AxisCase{"Negative", -7.3, -0.2},
                    AxisCase{"ConstantPositive", 1.2, 1.2}, AxisCase{"ConstantZero", 0, 0},
                    AxisCase{"ConstantNegative", -3, -3}, AxisCase{"OnePointTiny", 1e-16, 1e-16},
                    AxisCase{"ZoomedScan", 7.6, 8.1}, AxisCase{"ResponseAroundZero", -0.21, 1.07},
                    AxisCase{"QuarterSteps", 0, 1.1}, AxisCase{"Huge", 0, 3.4e38},
                    AxisCase{"HugeBothSigns", -2e12, 5e12}, AxisCase{"NearOneMillion", 0, 9.9e5}),
    [](const testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

TEST(AxisLimits, PositiveValuesNearZeroStartAtZero) {
    EXPECT_EQ(PaddedLimits(0.01, 3).min, 0);
    EXPECT_GT(PaddedLimits(5, 6).min, 0) << "far from zero the axis fits the values";
}

TEST(AxisLimits, StepsIncludeTwoAndAHalf) {
    EXPECT_DOUBLE_EQ(NiceStep(1.2), 0.25);
    EXPECT_DOUBLE_EQ(NiceStep(10), 2);
    EXPECT_DOUBLE_EQ(NiceStep(24), 5);
}

TEST(AxisLimits, NonFiniteGivesThePlainRange) {
    const AxisLimits limits = PaddedLimits(0, INFINITY);
    EXPECT_EQ(limits.min, 0);
    EXPECT_EQ(limits.max, 1);
}

}  // namespace
}  // namespace modal
