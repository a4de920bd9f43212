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
        EXPECT_NEAR(narrowed.damping, whole.damping,
                    1e-12 * size / std::hypot(whole.re, whole.im));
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
