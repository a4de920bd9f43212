// SPDX-License-Identifier: GPL-3.0-or-later
// What the stability chart draws of a robust degree: the nominal Ms and the worst Ms, the
// phase and delay margins, with gaps (NaN) and infinities where the loop gives no number.
#include "synthesis/robust/degree_stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace modal {
namespace {

constexpr double kNoFinitePeak = INFINITY;

// A loop stable with its dead time: Ms 1.8, phase margin 40°, delay margin 0.3 s.
MarginsAndPoles StableLoop() {
    MarginsAndPoles loop;
    loop.margins.defined = true;
    loop.margins.phaseMarginDefined = true;
    loop.margins.phaseMarginDeg = 40;
    loop.margins.delayKind = DelayMarginKind::Finite;
    loop.margins.delayMargin = 0.3;
    loop.margins.sensitivityPeak = 1.8;
    loop.poles.found = true;
    loop.poles.re = -0.5;
    return loop;
}

struct StabilityRow {
    const char* name;
    void (*change)(MarginsAndPoles&);
    double ms;  // expected; NaN below: a gap
    double phase;
    double delay;
};

class StabilityTable : public ::testing::TestWithParam<StabilityRow> {};

// NaN and infinity compared as such, numbers exactly: nothing is computed here.
void ExpectSameValue(double actual, double expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(actual, expected);
    }
}

TEST_P(StabilityTable, TakesTheNominalLoopAndTheWorstCase) {
    const StabilityRow& c = GetParam();
    MarginsAndPoles loop = StableLoop();
    c.change(loop);
    WorstCase worst;
    worst.ms = 7.5;
    const DegreeStability stability = StabilityOf(1.25f, loop, worst);
    EXPECT_EQ(stability.alfa, 1.25);
    ExpectSameValue(stability.ms, c.ms);
    EXPECT_EQ(stability.msWorst, 7.5);
    ExpectSameValue(stability.phaseMarginDeg, c.phase);
    ExpectSameValue(stability.delayMargin, c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StabilityTable,
    ::testing::Values(
        StabilityRow{"Stable", [](MarginsAndPoles&) {}, 1.8, 40, 0.3},
        StabilityRow{"RootOnTheRight", [](MarginsAndPoles& l) { l.poles.re = 0.01; }, kNoFinitePeak,
                     NAN, NAN},
        StabilityRow{"RootNotFound", [](MarginsAndPoles& l) { l.poles.found = false; },
                     kNoFinitePeak, NAN, NAN},
        StabilityRow{"GainNotPositive", [](MarginsAndPoles& l) { l.margins.defined = false; },
                     kNoFinitePeak, NAN, NAN},
        StabilityRow{"NoGainCrossing",
                     [](MarginsAndPoles& l) {
                         l.margins.phaseMarginDefined = false;
                         l.margins.delayKind = DelayMarginKind::Undefined;
                     },
                     1.8, NAN, NAN},
        StabilityRow{"DelayMarginNone",
                     [](MarginsAndPoles& l) { l.margins.delayKind = DelayMarginKind::Unstable; },
                     1.8, 40, NAN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StabilityOfDegree, KeepsAnInfiniteWorstCase) {
    WorstCase worst;
    worst.ms = kNoFinitePeak;
    EXPECT_TRUE(std::isinf(StabilityOf(2, StableLoop(), worst).msWorst));
}

}  // namespace
}  // namespace modal
