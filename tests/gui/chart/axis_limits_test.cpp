// SPDX-License-Identifier: GPL-3.0-or-later
// The axis rule shared by the window's charts and the plots: for any finite range, round
// ticks of 1, 2, 2.5 or 5 × 10^k around every value with a margin, labels that show the
// ticks' values without rounding noise, and a zero tick that is exactly zero; values far
// from one counted in a power of ten, in a range the chart library can draw.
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
    int exponent;  // the power of ten the axis counts in
};

class AxisLimitsTest : public ::testing::TestWithParam<AxisCase> {};

std::string label(const AxisLimits& limits, double value) {
    char text[64];
    std::snprintf(text, sizeof text, limits.labelFormat.c_str(), value);
    return text;
}

TEST_P(AxisLimitsTest, RoundTicksAroundTheValuesWithCleanLabels) {
    const auto [name, low, high, exponent] = GetParam();
    const AxisLimits limits = PaddedLimits(low, high);
    ASSERT_GE(limits.tickCount, 2) << name;
    ASSERT_LE(limits.tickCount, 12) << name;
    EXPECT_EQ(limits.exponent, exponent);
    // Every value inside, off the frame (a positive range may start at zero, its margin cut),
    // in the units the axis counts in.
    EXPECT_LT(limits.min, ToShown(low, exponent));
    EXPECT_GT(limits.max, ToShown(high, exponent));
    // The chart library takes a range narrower than about 1e-12 (absolute, or relative to
    // its ends) for empty and draws no axis.
    EXPECT_GT(limits.max - limits.min, 1e-9 * std::max(1.0, std::fabs(limits.max)));
    if (exponent != 0) {
        // Counted in a power of ten, the numbers read as single digits or so.
        const double reach = std::max(std::fabs(limits.min), std::fabs(limits.max));
        EXPECT_GE(reach, 1);
        EXPECT_LE(reach, 20);
    }
    // A round step.
    const double step = (limits.max - limits.min) / (limits.tickCount - 1);
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    // (Ticks far from zero compared with their step, 1.00000002 in steps of 2e-8, give the
    // step from a difference of near numbers: a few parts in 1e9.)
    const bool round = std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                       std::fabs(mantissa - 2.5) < 1e-6 || std::fabs(mantissa - 5) < 1e-6;
    EXPECT_TRUE(round) << "step " << step;
    const double nominal =
        std::round(mantissa * 2) / 2 * std::pow(10.0, std::floor(std::log10(step)));
    // Each label reads back as its tick, a multiple of the step, and differs from the next.
    std::string previous;
    for (int i = 0; i < limits.tickCount; ++i) {
        const double value = TickValue(limits, i);
        const std::string text = label(limits, value);
        const double read = std::strtod(text.c_str(), nullptr);
        const double multiple = std::round(read / nominal);
        EXPECT_NEAR(read, multiple * nominal, nominal * 1e-6) << text;
        EXPECT_NE(text, previous);
        if (read == 0) {
            EXPECT_NE(text.front(), '-') << text;
        }
        if (multiple == 0) {
            EXPECT_EQ(value, 0.0) << "the zero tick is exact";
        }
        EXPECT_LE(text.size(), 10u) << text;
        previous = text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisLimitsTest,
    ::testing::Values(
        AxisCase{"Example", 0.4, 3, 0}, AxisCase{"Tiny", 0, 4.2e-17, -17},
        AxisCase{"TinyPositive", 1e-16, 8.1e-16, -16},
        AxisCase{"TinyBothSigns", -1e-30, 3e-30, -30},
        AxisCase{"TinyNegative", -3e-20, -1e-20, -20}, AxisCase{"Subnormal", 0, 4e-320, -320},
        AxisCase{"Negative", -7.3, -0.2, 0}, AxisCase{"ConstantPositive", 1.2, 1.2, 0},
        AxisCase{"ConstantZero", 0, 0, 0}, AxisCase{"ConstantNegative", -3, -3, 0},
        AxisCase{"OnePointTiny", 1e-16, 1e-16, -16},
        AxisCase{"ConstantTinyNegative", -5e-30, -5e-30, -30},
        AxisCase{"TinyOffset", 1e-16, 1.000001e-16, -16}, AxisCase{"ZoomedScan", 7.6, 8.1, 0},
        AxisCase{"ResponseAroundZero", -0.21, 1.07, 0}, AxisCase{"QuarterSteps", 0, 1.1, 0},
        AxisCase{"Thousandth", 0, 1e-3, 0}, AxisCase{"BelowAThousandth", 0, 5e-4, -4},
        AxisCase{"Huge", 0, 3.4e38, 38}, AxisCase{"HugeBothSigns", -2e12, 5e12, 12},
        AxisCase{"NearOneMillion", 0, 9.9e5, 6},
        AxisCase{"ConstantHuge", 9999999827968.0, 9999999827968.0, 12}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

TEST(AxisLimits, ShownValuesConvertBothWays) {
    EXPECT_EQ(ToShown(5e-17, -17), 5);
    EXPECT_EQ(FromShown(5, -17), 5e-17);
    EXPECT_EQ(ToShown(3.4e38, 38), 3.4);
    EXPECT_EQ(ToShown(0.25, 0), 0.25);
    EXPECT_NEAR(ToShown(4e-320, -320), 4, 1e-3);  // a subnormal holds a few digits only
    EXPECT_EQ(ExponentFactor(0), "");
    EXPECT_EQ(ExponentFactor(-17), "×1e-17");
    EXPECT_EQ(ExponentFactor(38), "×1e38");
}

TEST(AxisLimits, RoundedLimitsKeepTheUnitsGiven) {
    const AxisLimits zoomed = RoundedLimits(1.23, 1.67);
    EXPECT_EQ(zoomed.exponent, 0);
    EXPECT_DOUBLE_EQ(zoomed.min, 1.2);
    EXPECT_DOUBLE_EQ(zoomed.max, 1.7);
    EXPECT_EQ(RoundedLimits(1e-7, 3e-7).exponent, 0);
    EXPECT_EQ(NiceLimits(1e-7, 3e-7).exponent, -7);
}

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
