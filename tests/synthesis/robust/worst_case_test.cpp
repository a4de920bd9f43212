// SPDX-License-Identifier: GPL-3.0-or-later
// The worst case of a degree over the nominal plant and its corners, against the runs and
// margins of each plant computed here one by one.
#include "synthesis/robust/worst_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/exact_example.h"
#include "synthesis/robust/corners.h"

namespace modal {
namespace {

using exact_test::Example;

// The worst values over the plants, each found here from its own run and loop.
struct Expected {
    double e = 0, uMax = 0, ms = 0;
};

Expected worstByHand(const ModelParameters& nominal, float alfa) {
    const Gains gains = GainsFor(nominal, alfa);
    std::vector<ModelParameters> plants = RobustCorners(nominal);
    plants.insert(plants.begin(), nominal);
    Expected worst;
    DelayLine line(nominal.factor);
    for (const ModelParameters& plant : plants) {
        RunResult run;
        const bool completed = SimulateRun(plant, gains, line, run);
        worst.e = std::max(worst.e, completed ? double(run.e) : INFINITY);
        worst.uMax = std::max(worst.uMax, completed ? double(run.uMax) : INFINITY);
        const MarginsAndPoles loop = AnalyzeLoop(plant, gains);
        const bool unstable = !loop.poles.found || loop.poles.re >= 0;
        worst.ms = std::max(worst.ms, unstable ? INFINITY : loop.margins.sensitivityPeak);
    }
    return worst;
}

struct WorstCaseRow {
    const char* name;
    RobustParameters robust;
    float alfa;
    bool eInfinite;   // some run abandoned
    bool msInfinite;  // some loop unstable with its dead time
};

class WorstOfDegree : public ::testing::TestWithParam<WorstCaseRow> {};

TEST_P(WorstOfDegree, IsTheLargestOverThePlants) {
    const WorstCaseRow& c = GetParam();
    ModelParameters nominal = Example();
    nominal.robust = c.robust;
    const WorstCase worst = ComputeWorstCase(nominal, GainsFor(nominal, c.alfa), nullptr);
    const Expected expected = worstByHand(nominal, c.alfa);
    EXPECT_EQ(worst.e, expected.e);
    EXPECT_EQ(worst.uMax, expected.uMax);
    EXPECT_EQ(worst.ms, expected.ms);
    EXPECT_EQ(std::isinf(worst.e), c.eInfinite);
    EXPECT_EQ(std::isinf(worst.uMax), c.eInfinite);
    EXPECT_EQ(std::isinf(worst.ms), c.msInfinite);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorstOfDegree,
    ::testing::Values(
        WorstCaseRow{"LimitAloneIsTheNominal", {2.5f, 0, 0, 0, 0}, 1.6f, false, false},
        WorstCaseRow{"Robust", {2.5f, 10, 0, 0, 20}, 1.1f, false, false},
        WorstCaseRow{"UnstableCorner", {2.5f, 10, 0, 0, 20}, 1.7f, false, true},
        WorstCaseRow{"AbandonedCorner", {2.5f, 10, 0, 0, 20}, 1.8f, true, true},
        WorstCaseRow{"AllFour", {0, 20, 20, 20, 20}, 0.8f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorstCase, LimitAloneNamesTheNominalPlant) {
    ModelParameters nominal = Example();
    nominal.robust.Msmax = 2.5f;
    const Gains gains = GainsFor(nominal, 1.6f);
    const WorstCase worst = ComputeWorstCase(nominal, gains, nullptr);
    DelayLine line(20);
    RunResult run;
    ASSERT_TRUE(SimulateRun(nominal, gains, line, run));
    EXPECT_EQ(worst.e, run.e);
    EXPECT_EQ(worst.uMax, run.uMax);
    EXPECT_EQ(worst.ms, AnalyzeLoop(nominal, gains).margins.sensitivityPeak);
    EXPECT_TRUE(worst.eAt.nominal && worst.uMaxAt.nominal && worst.msAt.nominal);
}

// The first abandoned run stays the worst e's plant: a later infinite value does not move it.
TEST(WorstCase, NamesTheFirstPlantOfTheWorstValue) {
    ModelParameters nominal = Example();
    nominal.robust = {0, 10, 0, 0, 20};
    const WorstCase worst = ComputeWorstCase(nominal, GainsFor(nominal, 1.8f), nullptr);
    ASSERT_TRUE(std::isinf(worst.e));
    const Gains gains = GainsFor(nominal, 1.8f);
    DelayLine line(20);
    for (const ModelParameters& corner : RobustCorners(nominal)) {
        RunResult run;
        if (!SimulateRun(corner, gains, line, run)) {
            EXPECT_FALSE(worst.eAt.nominal);
            EXPECT_EQ(worst.eAt.Ku, corner.Ku);
            EXPECT_EQ(worst.eAt.part, corner.part);
            break;
        }
    }
}

// The worst Ms and the first plant, nominal then corners, that gave it, by the rule as
// written: each plant's loop analysed in full, +inf where its rightmost root is not left of
// the axis.
struct WorstMs {
    double ms = 0;
    std::size_t plant = 0;  // 0: the nominal plant, k: the k-th corner
};

WorstMs worstMsByHand(const ModelParameters& nominal, const Gains& gains) {
    std::vector<ModelParameters> plants = RobustCorners(nominal);
    plants.insert(plants.begin(), nominal);
    WorstMs worst;
    for (std::size_t k = 0; k < plants.size(); ++k) {
        const double ms = RobustSensitivity(AnalyzeLoop(plants[k], gains));
        if (k == 0 || ms > worst.ms) worst = {ms, k};
    }
    return worst;
}

// Over many degrees and tolerance sets, stable and unstable corners alike, with the nominal
// loop given (as the scan gives it) and computed: the same worst Ms, to the bit, at the same
// plant.
TEST(WorstCase, SensitivityAndItsPlantFollowTheRuleOverASweep) {
    const RobustParameters sets[] = {
        {0, 20, 20, 20, 20}, {2.5f, 10, 0, 0, 20}, {0, 40, 0, 40, 40}, {0, 0, 30, 30, 0}};
    for (const RobustParameters& robust : sets) {
        ModelParameters nominal = Example();
        nominal.robust = robust;
        const std::vector<ModelParameters> corners = RobustCorners(nominal);
        for (float alfa = 0.2f; alfa < 3.2f; alfa += 0.4f) {
            const Gains gains = GainsFor(nominal, alfa);
            const WorstMs expected = worstMsByHand(nominal, gains);
            const MarginsAndPoles loop = AnalyzeLoop(nominal, gains);
            DelayLine line(nominal.factor);
            NominalLoop known;
            known.margins = &loop;
            known.completed = SimulateRun(nominal, gains, line, known.run);
            for (const WorstCase& worst : {ComputeWorstCase(nominal, corners, gains, known, line),
                                           ComputeWorstCase(nominal, gains, nullptr)}) {
                SCOPED_TRACE("alfa " + std::to_string(alfa) + " dKu " + std::to_string(robust.dKu));
                EXPECT_EQ(worst.ms, expected.ms);
                EXPECT_EQ(worst.msAt.nominal, expected.plant == 0);
                if (expected.plant > 0) {
                    const ModelParameters& corner = corners[expected.plant - 1];
                    EXPECT_EQ(worst.msAt.Ku, corner.Ku);
                    EXPECT_EQ(worst.msAt.a2, corner.a2);
                    EXPECT_EQ(worst.msAt.a1, corner.a1);
                    EXPECT_EQ(worst.msAt.part, corner.part);
                }
            }
        }
    }
}

TEST(WorstCase, UnknownOrUnstableLoopCountsAsInfinite) {
    MarginsAndPoles loop;
    loop.margins.defined = true;
    loop.margins.sensitivityPeak = 1.5;
    loop.poles.found = true;
    loop.poles.re = -0.1;
    EXPECT_EQ(RobustSensitivity(loop), 1.5);
    loop.poles.re = 0;
    EXPECT_TRUE(std::isinf(RobustSensitivity(loop)));
    loop.poles.re = -0.1;
    loop.poles.found = false;
    EXPECT_TRUE(std::isinf(RobustSensitivity(loop)));
    loop.poles.found = true;
    loop.margins.defined = false;
    EXPECT_TRUE(std::isinf(RobustSensitivity(loop)));
}

}  // namespace
}  // namespace modal
