// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency charts' axes: a phase axis ticked in angles, and the labels of a
// logarithmic ω axis from whole decades down to a zoom inside one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/chart/frequency_axes.h"

namespace {

using modal::AxisLimits;

// Checks the axis limits of a phase chart and the label values of a logarithmic axis. The phase
// table names the tick step expected for each range, and one parameterised test derives the step
// back from the returned limits and tick count. The label tests pass a range, the axis width and a
// least spacing between labels, then check the values returned.
struct PhaseCase {
    std::string name;
    double low, high;
    double step;  // the tick step expected
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const PhaseCase& c, std::ostream* out) {
    *out << c.name;
}

class PhaseAxis : public testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseAxis, TicksOnMultiplesOfAnAngleEnclosingTheRange) {
    const PhaseCase& c = GetParam();
    const AxisLimits limits = modal::PhaseLimits(c.low, c.high);
    ASSERT_GE(limits.tickCount, 3);
    const double step = (limits.max - limits.min) / (limits.tickCount - 1);
    EXPECT_NEAR(step, c.step, 1e-9 * c.step);
    EXPECT_LE(limits.min, c.low);
    EXPECT_GE(limits.max, c.high);
    // Less than one step may lie beyond either end. With limits on multiples of the step, -370 to
    // -105 by 90 must give -450 to -90.
    EXPECT_GT(limits.min, c.low - step);
    EXPECT_LT(limits.max, c.high + step);
    // std::remainder measures from the nearest multiple, so rounding to either side of it passes.
    EXPECT_NEAR(std::remainder(limits.min, step), 0, 1e-9);
    EXPECT_LE(limits.tickCount - 1, 8);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PhaseAxis,
                         testing::Values(PhaseCase{"FirstViewOfTheExample", -370, -105, 90},
                                         PhaseCase{"DownToMinus180", -180, -90, 30},
                                         PhaseCase{"SeveralTurns", -1500, -95, 360},
                                         PhaseCase{"TwoTurns", -800, -95, 180},
                                         PhaseCase{"ManyTurns", -5000, -90, 720},
                                         PhaseCase{"HalfATurn", -200, -20, 90},
                                         PhaseCase{"ZoomOfFortyDegrees", -190, -150, 10},
                                         PhaseCase{"ZoomOfTenDegrees", -185, -175, 2}),
                         [](const testing::TestParamInfo<PhaseCase>& info) {
                             return info.param.name;
                         });

TEST(PhaseAxis, OneValueAndNonFiniteValues) {
    const AxisLimits one = modal::PhaseLimits(-180, -180);
    // -180 is itself a multiple of 90, so merely enclosing it could leave a range of no width; the
    // strict comparisons demand room on both sides.
    EXPECT_LT(one.min, -180);
    EXPECT_GT(one.max, -180);
    const AxisLimits none = modal::PhaseLimits(NAN, -180);
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 1);
}

using Values = std::vector<double>;

TEST(LogAxisLabels, DecadesOnlyWhereADecadeIsNarrow) {
    EXPECT_EQ(modal::LogAxisLabels(0.01, 100, 200, 30), (Values{0.01, 0.1, 1, 10, 100}));
}

TEST(LogAxisLabels, TwoAndFiveWhereADecadeIsWide) {
    // A width of 700 over 2.18 decades is about 322 a decade: 1 to 2 spans 97, but 9 to 10 only
    // 15, less than the 40 asked for.
    EXPECT_EQ(modal::LogAxisLabels(0.2, 30, 700, 40), (Values{0.2, 0.5, 1, 2, 5, 10, 20}));
}

TEST(LogAxisLabels, EveryDigitWhereADecadeIsWider) {
    EXPECT_EQ(modal::LogAxisLabels(1, 10, 1200, 40), (Values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(LogAxisLabels, DecimalStepsInsideAZoom) {
    const Values values = modal::LogAxisLabels(1.23, 1.87, 600, 40);
    ASSERT_GE(values.size(), 3u);
    for (double v : values) {
        EXPECT_GE(v, 1.23);
        EXPECT_LE(v, 1.87);
        // Round decimals: a tenth or a twentieth.
        EXPECT_NEAR(v * 20, std::round(v * 20), 1e-9) << v;
    }
}

TEST(LogAxisLabels, ManyDecadesAreThinned) {
    const Values values = modal::LogAxisLabels(1e-6, 1e6, 300, 40);
    ASSERT_GE(values.size(), 2u);
    const double perDecade = 300 / 12.0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Twelve decades in 300 get 25 each, so a spacing of 40 rules out labelling neighbouring
        // decades.
        EXPECT_GE(std::log10(values[i] / values[i - 1]) * perDecade, 40 - 1e-9);
    }
}

TEST(LogAxisLabels, RoundDecimalsStayRound) {
    // 3 × 0.1 is not 0.3 in binary: the label's value is the decimal it reads as.
    const Values values = modal::LogAxisLabels(0.1, 1, 1200, 40);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[2], 0.3);
}

TEST(LogAxisLabels, NothingForAnEmptyRange) {
    // Zero has no logarithm, equal ends span no decades, and a zero width has no room for labels.
    EXPECT_TRUE(modal::LogAxisLabels(0, 10, 300, 40).empty());
    EXPECT_TRUE(modal::LogAxisLabels(10, 10, 300, 40).empty());
    EXPECT_TRUE(modal::LogAxisLabels(1, 10, 0, 40).empty());
}

}  // namespace
