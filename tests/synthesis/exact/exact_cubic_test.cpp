// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_cubic.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace modal {
namespace {

// Hermite interpolation reproduces a cubic exactly: t^3 over [1, 1.5].
TEST(StepCubicTest, HermiteReproducesACubic) {
    const double t0 = 1, h = 0.5;
    const StepCubic p = StepCubic::hermite(1, 3, 3.375, 6.75, h);
    for (const double s : {0.0, 0.3, 0.5, 0.8, 1.0}) {
        const double t = t0 + s * h;
        EXPECT_NEAR(p.at(s), t * t * t, 1e-14) << s;
        EXPECT_NEAR(p.integralTo(s) * h, (t * t * t * t - 1) / 4, 1e-14) << s;
    }
}

// The reference: the midpoint rule on a million pieces (its error is near 1e-12).
double MidpointIntegralOfDistance(const StepCubic& p, double sEnd) {
    const int pieces = 1000000;
    double sum = 0;
    for (int i = 0; i < pieces; ++i) sum += std::fabs(1 - p.at((i + 0.5) * sEnd / pieces));
    return sum * sEnd / pieces;
}

struct CubicCase {
    const char* name;
    StepCubic p;
    double sEnd;
    double peak;  // the largest |p| over [0, sEnd]
};

class StepCubicTableTest : public ::testing::TestWithParam<CubicCase> {};

TEST_P(StepCubicTableTest, IntegratesTheDistanceFromOneAcrossItsZeros) {
    const auto& c = GetParam();
    EXPECT_NEAR(IntegralOfDistanceFromOne(c.p, c.sEnd), MidpointIntegralOfDistance(c.p, c.sEnd),
                1e-10);
}

TEST_P(StepCubicTableTest, FindsThePeakBetweenTheEnds) {
    const auto& c = GetParam();
    EXPECT_NEAR(PeakMagnitude(c.p, c.sEnd, 0), c.peak, 1e-14);
    // A larger peak already known stands.
    EXPECT_EQ(PeakMagnitude(c.p, c.sEnd, c.peak + 1), c.peak + 1);
}

// 1 - p written as its factors where it has zeros.
const CubicCase kCubicCases[] = {
    {"NoZero", {0.5, 0.2, 0, 0}, 1, 0.7},
    {"OneZero", {0, 2, 0, 0}, 1, 2},
    // 1 - p = (s - 1/4)(s - 3/4); p peaks at s = 1/2.
    {"TwoZeros", {0.8125, 1, -1, 0}, 1, 1.0625},
    // 1 - p = 8 (s - 0.2)(s - 0.5)(s - 0.8); p = 1.64 - 8.16 s + 12 s^2 - 8 s^3.
    {"ThreeZeros", {1.64, -8.16, 12, -8}, 1, 2.52},
    {"ThreeZerosPartStep", {1.64, -8.16, 12, -8}, 0.6, 1.64},
    // 1 - p = (s - 1/2)^2 touches zero without changing sign.
    {"TouchesOne", {0.75, 1, -1, 0}, 1, 1},
    // p = -4 s (1 - s): its magnitude peaks inside, at s = 1/2.
    {"NegativeHump", {0, -4, 4, 0}, 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, StepCubicTableTest, ::testing::ValuesIn(kCubicCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
