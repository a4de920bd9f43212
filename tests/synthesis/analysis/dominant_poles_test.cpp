// SPDX-License-Identifier: GPL-3.0-or-later
// The pole search that narrows a box of many roots to a strip of few finds the rightmost root
// the search of the whole box finds, and leaves a box of few roots to the whole-box search.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "model/extended.h"
#include "model/gains.h"
#include "model/model_parameters.h"
#include "synthesis/analysis/loop_margins.h"

namespace {

using modal::ComputeDominantPoles;
using modal::DominantPoles;
using modal::OpenLoop;
using modal::PoleSearch;

// The search of the whole box, however many roots it holds.
constexpr PoleSearch kWholeBox{INT_MAX};

modal::ModelParameters plantOf(float ku, float a2, float a1, float part) {
    modal::ModelParameters p;
    p.x1 = 1;
    p.Ku = ku;
    p.part = part;
    p.u0 = 2;
    p.a2 = a2;
    p.a1 = a1;
    return p;
}

std::uint64_t bitsOf(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Both searches agree on the rightmost root to 1e-12 of max(1, |s|), as Newton's method
// settles each to 1e-13, and on the flags; where the whole box's search leaves roots unfound
// its root is only a candidate, and a narrowed search that knows the rightmost root finds it
// no further left.
void expectSameRightmostRoot(const OpenLoop& loop) {
    const DominantPoles whole = ComputeDominantPoles(loop, kWholeBox);
    const DominantPoles narrowed = ComputeDominantPoles(loop);
    ASSERT_EQ(narrowed.found, whole.found);
    if (!whole.found) return;
    const double size = std::max(1.0, std::hypot(whole.re, whole.im));
    if (whole.certain()) {
        EXPECT_TRUE(narrowed.certain());
        EXPECT_NEAR(narrowed.re, whole.re, 1e-12 * size);
        EXPECT_NEAR(narrowed.im, whole.im, 1e-12 * size);
        // -re / |s| moves by the root's difference over |s|, far more for a root near 0.
        EXPECT_NEAR(narrowed.damping, whole.damping, 1e-12 * size / std::hypot(whole.re, whole.im));
    } else if (narrowed.certain()) {
        EXPECT_GE(narrowed.re, whole.re - 1e-12 * size);
    }
}

struct PoleCase {
    const char* name;
    float ku, a2, a1, part, alfa;
    bool fewRoots;  // the box holds few roots: the whole box is searched, bit for bit the same
};

class NarrowedSearch : public ::testing::TestWithParam<PoleCase> {};

TEST_P(NarrowedSearch, FindsTheRightmostRootOfTheWholeBox) {
    const PoleCase& c = GetParam();
    const modal::ModelParameters p = plantOf(c.ku, c.a2, c.a1, c.part);
    const OpenLoop loop = OpenLoop::of(p, modal::GainsFor(p, c.alfa));
    expectSameRightmostRoot(loop);
    const DominantPoles whole = ComputeDominantPoles(loop, kWholeBox);
    const DominantPoles narrowed = ComputeDominantPoles(loop);
    if (c.fewRoots) {
        EXPECT_EQ(bitsOf(narrowed.re), bitsOf(whole.re));
        EXPECT_EQ(bitsOf(narrowed.im), bitsOf(whole.im));
        EXPECT_EQ(bitsOf(narrowed.damping), bitsOf(whole.damping));
        EXPECT_EQ(narrowed.uncertain, whole.uncertain);
    } else {
        // A box of many roots is searched through a strip, and that search is complete.
        EXPECT_TRUE(narrowed.certain());
    }
}

// The example's plant (Ku = 2, a2 = 1, a1 = 3, part = 0.5) from a degree near 0 to far
// beyond its unstable ones, where the box holds 80 roots at 100 and 238 at 300, and plants
// whose box holds some two hundred roots at every degree (a light plant with a long delay),
// whose rightmost root lies within 1e-4 of the imaginary axis among many others near it.
INSTANTIATE_TEST_SUITE_P(
    Plants, NarrowedSearch,
    ::testing::Values(PoleCase{"ExampleNearZero", 2, 1, 3, 0.5f, 1e-6f, true},
                      PoleCase{"ExampleAtAThousandth", 2, 1, 3, 0.5f, 1e-3f, true},
                      PoleCase{"ExampleAtATenth", 2, 1, 3, 0.5f, 0.1f, true},
                      PoleCase{"ExampleRobust", 2, 1, 3, 0.5f, 1.0f, true},
                      PoleCase{"ExampleAtItsOptimum", 2, 1, 3, 0.5f, 1.6f, true},
                      PoleCase{"ExampleUnstable", 2, 1, 3, 0.5f, 1.9f, true},
                      PoleCase{"ExampleAtTen", 2, 1, 3, 0.5f, 10, true},
                      PoleCase{"ExampleAtTwenty", 2, 1, 3, 0.5f, 20, true},
                      PoleCase{"ExampleAtThirty", 2, 1, 3, 0.5f, 30, false},
                      PoleCase{"ExampleAtFifty", 2, 1, 3, 0.5f, 50, false},
                      PoleCase{"ExampleAtAHundred", 2, 1, 3, 0.5f, 100, false},
                      PoleCase{"ExampleAtThreeHundred", 2, 1, 3, 0.5f, 300, false},
                      PoleCase{"ExampleAtAThousand", 2, 1, 3, 0.5f, 1000, false},
                      PoleCase{"LightPlantNearZero", 2, 0.01f, 10, 0.5f, 1e-6f, false},
                      PoleCase{"LightPlantAtATenth", 2, 0.01f, 10, 0.5f, 0.1f, false},
                      PoleCase{"LightPlantAtTen", 2, 0.01f, 10, 0.5f, 10, false},
                      PoleCase{"LightPlantLongerDelay", 2, 0.01f, 3, 1, 1.6f, false}),
    [](const ::testing::TestParamInfo<PoleCase>& info) { return info.param.name; });

// The example's degrees whose box holds few roots, with the bits of the poles the search of
// the whole box gave before strips existed: the printed poles and CSV cells stay as they were.
struct PinnedPoles {
    const char* name;
    float alfa;
    double re, im, damping;
};

class FewRoots : public ::testing::TestWithParam<PinnedPoles> {};

TEST_P(FewRoots, KeepTheirBits) {
    const PinnedPoles& c = GetParam();
    const modal::ModelParameters p = plantOf(2, 1, 3, 0.5f);
    const DominantPoles poles = ComputeDominantPoles(OpenLoop::of(p, modal::GainsFor(p, c.alfa)));
    ASSERT_TRUE(poles.certain());
    EXPECT_EQ(bitsOf(poles.re), bitsOf(c.re)) << poles.re;
    EXPECT_EQ(bitsOf(poles.im), bitsOf(c.im)) << poles.im;
    EXPECT_EQ(bitsOf(poles.damping), bitsOf(c.damping)) << poles.damping;
}

INSTANTIATE_TEST_SUITE_P(
    Example, FewRoots,
    ::testing::Values(PinnedPoles{"NearZero", 1e-6f, -0x1.eeb32ae524e0fp-33, 0, 1},
                      PinnedPoles{"AtAThousandth", 1e-3f, -0x1.90666dc79e6ffp-19,
                                  0x1.7532830cf9584p-15, 0x1.120b72e7d9e84p-4},
                      PinnedPoles{"AtATenth", 0.1f, -0x1.332c000d9f129p-6, 0x1.0c74247fe0e9fp-5,
                                  0x1.fc814a04745b6p-2},
                      PinnedPoles{"Robust", 1.0f, -0x1.1b9c76c54364p-1, 0x1.fc2fc61c8c52ap-1,
                                  0x1.f3068c33b2968p-2},
                      PinnedPoles{"AtItsOptimum", 1.6f, -0x1.92935e29f07e5p-2, 0x1.2be3f87e9975ap+1,
                                  0x1.52eb141f290d7p-3},
                      PinnedPoles{"Unstable", 1.9f, 0x1.0b973fbea5a9ep-4, 0x1.6445cb9275893p+1,
                                  -0x1.807306e9ec219p-6},
                      PinnedPoles{"AtTen", 10, 0x1.2acc1a8e61988p+2, 0x1.fb179aa5ba506p+1,
                                  -0x1.86641c1180bcbp-1},
                      PinnedPoles{"AtTwenty", 20, 0x1.af985c1165521p+2, 0x1.09d76cc162516p+2,
                                  -0x1.b3f054fce521ep-1}),
    [](const ::testing::TestParamInfo<PinnedPoles>& info) { return info.param.name; });

// Plants and degrees drawn from a fixed seed over wide ranges (log-uniform), a third of them
// with degrees far above the plant's own speed, where the box holds many roots.
TEST(NarrowedSearch, RandomPlantsAndDegrees) {
    std::mt19937 random(20261218);
    const auto logUniform = [&](double low, double high) {
        return static_cast<float>(std::exp(
            std::uniform_real_distribution<double>(std::log(low), std::log(high))(random)));
    };
    int searched = 0;
    for (int i = 0; i < 240; ++i) {
        const float ku = logUniform(0.2, 20), a2 = logUniform(0.05, 20), a1 = logUniform(0.1, 20);
        const float part = logUniform(0.01, 2);
        const float alfa = i % 3 == 0 ? logUniform(10, 300) : logUniform(1e-6, 10);
        const modal::ModelParameters p = plantOf(ku, a2, a1, part);
        modal::Gains gains;
        try {
            gains = modal::GainsFor(p, alfa);
        } catch (const modal::FloatingPointFault&) {
            continue;  // a gain beyond single range: no degree to analyse
        }
        SCOPED_TRACE("Ku=" + std::to_string(ku) + " a2=" + std::to_string(a2) +
                     " a1=" + std::to_string(a1) + " part=" + std::to_string(part) +
                     " alfa=" + std::to_string(alfa));
        expectSameRightmostRoot(OpenLoop::of(p, gains));
        ++searched;
    }
    EXPECT_GT(searched, 200);
}

}  // namespace
