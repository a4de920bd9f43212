// SPDX-License-Identifier: GPL-3.0-or-later
// A loop's Ms without its margins: the very double of the margins' Ms over many random loops,
// and the Nyquist criterion's verdict against closed forms and against the dominant-pole
// search.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "synthesis/analysis/loop_margins.h"

namespace modal {
namespace {

// Loops of the program's own form: a plant drawn at random, the controller of a random degree
// (GainsFor), a fixed seed. Every seventh plant has no dead time; degrees up to 3 give a good share of
// loops that are unstable with their dead time.
std::vector<OpenLoop> randomLoops(int count) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<OpenLoop> loops;
    for (int i = 0; static_cast<int>(loops.size()) < count; ++i) {
        ModelParameters plant;
        plant.Ku = float(0.2 + 5 * unit(random));
        plant.part = i % 7 == 0 ? 0.0f : float(0.05 + 2 * unit(random));
        plant.a2 = float(0.1 + 3 * unit(random));
        plant.a1 = float(0.2 + 4 * unit(random));
        const float alfa = float(0.05 + 3 * unit(random));
        try {
            loops.push_back(OpenLoop::of(plant, GainsFor(plant, alfa)));
        } catch (...) {
            // A degree whose gains overflow single precision has no loop: another is drawn.
        }
    }
    return loops;
}

const std::vector<OpenLoop>& sampleLoops() {
    static const std::vector<OpenLoop> loops = randomLoops(2000);
    return loops;
}

std::string describe(const OpenLoop& loop) {
    return "K=" + std::to_string(loop.kuKe) + " a2=" + std::to_string(loop.a2) +
           " a1=" + std::to_string(loop.a1) + " b2=" + std::to_string(loop.b2) +
           " b1=" + std::to_string(loop.b1) + " part=" + std::to_string(loop.part);
}

TEST(LoopSensitivity, MsIsTheMarginsMsToTheBit) {
    for (const OpenLoop& loop : sampleLoops()) {
        const LoopMargins margins = ComputeLoopMargins(loop);
        const LoopSensitivity sensitivity(loop);
        ASSERT_EQ(sensitivity.defined(), margins.defined) << describe(loop);
        if (!margins.defined) continue;
        // EXPECT_EQ on doubles: the same bits, not merely close.
        EXPECT_EQ(sensitivity.sensitivityPeak(), margins.sensitivityPeak) << describe(loop);
    }
}

// A loop the criterion settles as stable is one the dominant-pole search finds stable, and it
// settles nearly all of those: the search is left only the unstable ones and a few near the
// edge.
TEST(LoopSensitivity, SettledStableAgreesWithTheDominantPoles) {
    int stable = 0, unstable = 0, settled = 0;
    // The first 600 loops: the search is slow on the unstable ones.
    const std::vector<OpenLoop> loops(sampleLoops().begin(), sampleLoops().begin() + 600);
    for (const OpenLoop& loop : loops) {
        const LoopSensitivity sensitivity(loop);
        if (!sensitivity.defined()) continue;
        const DominantPoles poles = ComputeDominantPoles(loop);
        const bool searchStable = poles.found && poles.re < 0;
        (searchStable ? stable : unstable) += 1;
        if (sensitivity.settledStable()) {
            ++settled;
            EXPECT_TRUE(searchStable) << describe(loop) << " rightmost " << poles.re;
        }
    }
    EXPECT_GT(unstable, 200);
    EXPECT_GT(stable, 200);
    EXPECT_GE(settled, stable * 99 / 100);
}

// Closed forms. Without dead time the closed loop is the cubic
//   a2 s^3 + (a1 + K b2) s^2 + (1 + K b1) s + K,
// stable exactly when (a1 + K b2)(1 + K b1) > a2 K (Routh-Hurwitz; every coefficient is
// positive here). With a2 and a1 tiny the loop is nearly K e^(-s part) / s, stable exactly
// when K part < pi/2.
struct VerdictRow {
    const char* name;
    OpenLoop loop;  // K, a1, a2, b1, b2, part
    bool settledStable;
};

class NyquistVerdict : public ::testing::TestWithParam<VerdictRow> {};

TEST_P(NyquistVerdict, MatchesTheClosedForm) {
    const VerdictRow& row = GetParam();
    const LoopSensitivity sensitivity(row.loop);
    ASSERT_TRUE(sensitivity.defined());
    EXPECT_EQ(sensitivity.settledStable(), row.settledStable);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NyquistVerdict,
    ::testing::Values(
        // (3)(1) > 1.
        VerdictRow{"CubicStable", {1, 3, 1, 0, 0, 0}, true},
        // (1)(1) < 5.
        VerdictRow{"CubicUnstable", {5, 1, 1, 0, 0, 0}, false},
        // (3)(1) = 3: a pair of roots on the axis, +-j; never settled as stable.
        VerdictRow{"CubicOnTheEdge", {3, 3, 1, 0, 0, 0}, false},
        // (0.5 + 2 * 0.2)(1 + 2 * 1.5) = 3.6 < 2 * 2.
        VerdictRow{"CubicWithZerosUnstable", {2, 0.5, 2, 1.5, 0.2, 0}, false},
        // (0.5 + 2 * 0.4)(1 + 2 * 1.5) = 5.2 > 2 * 2.
        VerdictRow{"CubicWithZerosStable", {2, 0.5, 2, 1.5, 0.4, 0}, true},
        // K part = 1 < pi/2.
        VerdictRow{"DelayedIntegratorStable", {1, 1e-3, 1e-6, 0, 0, 1}, true},
        // K part = 2 > pi/2.
        VerdictRow{"DelayedIntegratorUnstable", {2, 1e-3, 1e-6, 0, 0, 1}, false},
        // K part = 4.5, beyond 3 pi/2 too: two crossings left of -1, both the same way.
        VerdictRow{"DelayedIntegratorFarUnstable", {9, 1e-3, 1e-6, 0, 0, 0.5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
