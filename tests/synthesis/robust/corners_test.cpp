// SPDX-License-Identifier: GPL-3.0-or-later
// The corners of the plant's tolerances: their values, order and integration steps, and
// their runs, against plants written out here.
#include "synthesis/robust/corners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/delay_line.h"
#include "model/extended.h"
#include "model/gains.h"
#include "model/step_response.h"
#include "support/exact_example.h"

namespace modal {
namespace {

using exact_test::Example;

// One corner's plant as the test expects it: Ku, a2, a1 and part.
struct Plant {
    float Ku, a2, a1, part;
};

struct CornerCase {
    const char* name;
    RobustParameters robust;
    std::vector<Plant> corners;
};

class Corners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(Corners, VaryTheTolerancesInTheirOrder) {
    const CornerCase& c = GetParam();
    ModelParameters nominal = Example();
    nominal.robust = c.robust;
    const std::vector<ModelParameters> corners = RobustCorners(nominal);
    ASSERT_EQ(corners.size(), c.corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const ModelParameters& got = corners[i];
        const Plant& want = c.corners[i];
        EXPECT_EQ(got.Ku, want.Ku) << i;
        EXPECT_EQ(got.a2, want.a2) << i;
        EXPECT_EQ(got.a1, want.a1) << i;
        EXPECT_EQ(got.part, want.part) << i;
        // dt as the parameter file's reading derives it, from the corner's part.
        EXPECT_EQ(got.dt, static_cast<float>(static_cast<long double>(want.part) / 20)) << i;
        // Nothing else of the plant or the run changes.
        EXPECT_EQ(got.factor, nominal.factor);
        EXPECT_EQ(got.tfinite, nominal.tfinite);
        EXPECT_EQ(got.x1, nominal.x1);
        EXPECT_EQ(got.u0, nominal.u0);
    }
}

// The example: Ku=2, a2=1, a1=3, part=0.5, factor=20. The ends are the floats nearest
// v·(1 ± d/100).
INSTANTIATE_TEST_SUITE_P(
    Table, Corners,
    ::testing::Values(
        CornerCase{"LimitAloneHasNoCorner", {2.5f, 0, 0, 0, 0}, {}},
        CornerCase{"GainAlone", {0, 10, 0, 0, 0}, {{1.8f, 1, 3, 0.5f}, {2.2f, 1, 3, 0.5f}}},
        CornerCase{"DeadTimeAlone", {0, 0, 0, 0, 20}, {{2, 1, 3, 0.4f}, {2, 1, 3, 0.6f}}},
        CornerCase{
            "GainAndDeadTime",
            {2.5f, 10, 0, 0, 20},
            {{1.8f, 1, 3, 0.4f}, {1.8f, 1, 3, 0.6f}, {2.2f, 1, 3, 0.4f}, {2.2f, 1, 3, 0.6f}}},
        CornerCase{"CoefficientsOnly",
                   {0, 0, 50, 1, 0},
                   {{2, 0.5f, 2.97f, 0.5f},
                    {2, 0.5f, 3.03f, 0.5f},
                    {2, 1.5f, 2.97f, 0.5f},
                    {2, 1.5f, 3.03f, 0.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Corners, AllFourTolerancesGiveSixteenFromAllLoweredToAllRaised) {
    ModelParameters nominal = Example();
    nominal.robust = {0, 20, 20, 20, 20};
    const std::vector<ModelParameters> corners = RobustCorners(nominal);
    ASSERT_EQ(corners.size(), 16u);
    EXPECT_EQ(corners.front().Ku, 1.6f);
    EXPECT_EQ(corners.front().a2, 0.8f);
    EXPECT_EQ(corners.front().a1, 2.4f);
    EXPECT_EQ(corners.front().part, 0.4f);
    EXPECT_EQ(corners.back().Ku, 2.4f);
    EXPECT_EQ(corners.back().a2, 1.2f);
    EXPECT_EQ(corners.back().a1, 3.6f);
    EXPECT_EQ(corners.back().part, 0.6f);
    // The second varies part alone, the ninth Ku alone.
    EXPECT_EQ(corners[1].part, 0.6f);
    EXPECT_EQ(corners[1].Ku, 1.6f);
    EXPECT_EQ(corners[8].Ku, 2.4f);
    EXPECT_EQ(corners[8].part, 0.4f);
}

TEST(Corners, ValueKeepsTheSignOfTheNominal) {
    EXPECT_EQ(CornerValue(3, 1, -1), 2.97f);
    EXPECT_EQ(CornerValue(-2, 10, 1), -2.2f);
    EXPECT_EQ(CornerValue(-2, 10, -1), -1.8f);
}

TEST(Corners, EndBeyondSinglePrecisionFaults) {
    EXPECT_THROW(CornerValue(3e38f, 50, 1), FloatingPointFault);
}

// A corner's run is the scan's run of the plant written out by hand, with the nominal gains.
TEST(Corners, RunIsTheScansRunOfThatPlant) {
    ModelParameters nominal = Example();
    nominal.robust = {0, 10, 0, 0, 20};
    const Gains gains = GainsFor(nominal, 1.1f);
    const std::vector<ModelParameters> corners = RobustCorners(nominal);
    ModelParameters byHand = Example();
    byHand.Ku = 2.2f;
    byHand.part = 0.6f;
    byHand.dt = static_cast<float>(static_cast<long double>(0.6f) / 20);
    DelayLine line(20);
    RunResult fromCorner, fromHand;
    ASSERT_TRUE(SimulateRun(corners[3], gains, line, fromCorner));
    ASSERT_TRUE(SimulateRun(byHand, gains, line, fromHand));
    EXPECT_EQ(fromCorner.e, fromHand.e);
    EXPECT_EQ(fromCorner.uMax, fromHand.uMax);
    // The nominal gains, not the corner's own: the corner's run differs from the nominal's.
    RunResult nominalRun;
    ASSERT_TRUE(SimulateRun(nominal, gains, line, nominalRun));
    EXPECT_NE(fromCorner.e, nominalRun.e);
}

}  // namespace
}  // namespace modal
