// SPDX-License-Identifier: GPL-3.0-or-later
// The Nyquist curve: L(jw) itself at every point, its marks on the unit circle and the
// negative real axis, the sensitivity circle it touches and never enters, and a first view
// that holds what the margins are read from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>

#include "model/gains.h"
#include "model/model_parameters.h"
#include "synthesis/analysis/frequency_response.h"
#include "synthesis/analysis/loop_margins.h"
#include "synthesis/analysis/nyquist_curve.h"

namespace {

using modal::NyquistCurve;
using modal::NyquistPoint;
using modal::OpenLoop;
using modal::PlaneBox;

// The one plant behind every loopOf loop. Its dead time, part, is 0.5, and its gain Ku is 2. The
// cases below depend on these numbers, so changing one can turn a stable loop unstable or the
// reverse.
modal::ModelParameters examplePlant() {
    modal::ModelParameters p;
    p.x1 = 1;
    p.Ku = 2;
    p.part = 0.5f;
    p.u0 = 2;
    p.a2 = 1;
    p.a1 = 3;
    p.factor = 20;
    p.tfinite = 30;
    p.dt = 0.025f;
    return p;
}

// Only the degree alfa varies: the tests take 0.8 and 1.6 as stable loops and 2.5 as an unstable
// one.
OpenLoop loopOf(float alfa) {
    const modal::ModelParameters plant = examplePlant();
    return OpenLoop::of(plant, modal::GainsFor(plant, alfa));
}

// Keeps the loop beside what was computed from it, so that a test can evaluate L again at the
// curve's own frequencies.
struct Sampled {
    OpenLoop loop;
    modal::FrequencyResponse frequency;
    NyquistCurve curve;
};

// The order matters: SampleNyquist reads the frequency response, so the curve starts empty and is
// filled once the response is in place.
Sampled sample(const OpenLoop& loop) {
    Sampled s{loop, modal::SampleFrequencyResponse(loop), {}};
    s.curve = modal::SampleNyquist(loop, s.frequency);
    return s;
}

double distanceToMinusOne(const NyquistPoint& p) {
    return std::abs(std::complex<double>(p.re + 1, p.im));
}

// The edges count as inside, so a mark lying exactly on the border is held.
bool holds(const PlaneBox& box, double re, double im) {
    return re >= box.left && re <= box.right && im >= box.bottom && im <= box.top;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct StableCase {
    std::string name;
    OpenLoop loop;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const StableCase& c, std::ostream* out) {
    *out << c.name;
}

// A case must be stable and have both crossings: the first-view test dereferences the marks and
// the radius without asserting them first.
class StableLoop : public testing::TestWithParam<StableCase> {};

TEST_P(StableLoop, PointsAreTheLoopItselfInAscendingFrequency) {
    const Sampled s = sample(GetParam().loop);
    // An assertion rather than an expectation, because front() and back() below are undefined on
    // an empty curve.
    ASSERT_GE(s.curve.points.size(), 2000u);
    EXPECT_DOUBLE_EQ(s.curve.points.front().omega, s.frequency.range.low);
    EXPECT_DOUBLE_EQ(s.curve.points.back().omega, s.frequency.range.high);
    for (std::size_t i = 0; i < s.curve.points.size(); ++i) {
        const NyquistPoint& p = s.curve.points[i];
        if (i > 0) {
            ASSERT_LT(s.curve.points[i - 1].omega, p.omega);
        }
        // Compared without tolerance: the same function at the same frequency must give the same
        // double, so a point that was interpolated or rounded fails.
        const std::complex<double> expected = modal::LoopAt(s.loop, p.omega);
        ASSERT_EQ(p.re, expected.real()) << "w=" << p.omega;
        ASSERT_EQ(p.im, expected.imag()) << "w=" << p.omega;
    }
}

TEST_P(StableLoop, MarksLieWhereTheMarginsAreTaken) {
    const Sampled s = sample(GetParam().loop);
    const modal::LoopMargins& m = s.frequency.margins;
    ASSERT_TRUE(s.curve.gainCrossing);
    EXPECT_EQ(s.curve.gainCrossing->omega, m.phaseFrequency);
    EXPECT_NEAR(std::hypot(s.curve.gainCrossing->re, s.curve.gainCrossing->im), 1, 1e-9);
    // atan2 gives the phase between -180 and 180 degrees, and fabs drops its sign. A crossing at
    // -120 degrees has a margin of 60: 120 = 180 - 60.
    const double phase =
        std::atan2(s.curve.gainCrossing->im, s.curve.gainCrossing->re) * 180 / M_PI;
    // The phase margin is the angle from −1 to the crossing along the unit circle.
    EXPECT_NEAR(std::fabs(phase), 180 - m.phaseMarginDeg, 1e-6);
    ASSERT_TRUE(s.curve.phaseCrossing);
    EXPECT_LT(s.curve.phaseCrossing->re, 0);
    EXPECT_NEAR(s.curve.phaseCrossing->im, 0, 1e-9 * std::fabs(s.curve.phaseCrossing->re));
    // A crossing at -0.25 leaves room for a gain 4 times larger: -1 / -0.25 = 4. The tolerance
    // grows with the margin, so it stays relative.
    EXPECT_NEAR(-1 / s.curve.phaseCrossing->re, m.gainMargin, 1e-9 * m.gainMargin);
    // The curve passes through its marks.
    for (const auto& mark :
         {s.curve.gainCrossing, s.curve.phaseCrossing, s.curve.sensitivityPoint}) {
        ASSERT_TRUE(mark);
        // The frequencies must match exactly, so each mark has to be one of the curve's own
        // points, not merely lie near one.
        EXPECT_TRUE(std::any_of(s.curve.points.begin(), s.curve.points.end(),
                                [&](const NyquistPoint& p) { return p.omega == mark->omega; }));
    }
}

TEST_P(StableLoop, SensitivityCircleTouchesTheCurveAndIsNeverEntered) {
    const Sampled s = sample(GetParam().loop);
    ASSERT_TRUE(s.curve.sensitivityRadius);
    ASSERT_TRUE(s.curve.sensitivityPoint);
    const double radius = *s.curve.sensitivityRadius;
    // Ms is the largest 1 / |1 + L|, so its inverse is the smallest distance from -1 to the curve:
    // Ms = 2 gives a radius of 0.5.
    EXPECT_DOUBLE_EQ(radius, 1 / s.frequency.margins.sensitivityPeak);
    EXPECT_NEAR(distanceToMinusOne(*s.curve.sensitivityPoint), radius, 1e-12);
    double nearest = std::numeric_limits<double>::infinity();
    for (const NyquistPoint& p : s.curve.points) nearest = std::min(nearest, distanceToMinusOne(p));
    EXPECT_GE(nearest, radius * (1 - 1e-9));
    // And a denser look between the samples does not get closer either.
    const double low = s.curve.sensitivityPoint->omega * 0.8;
    // Steps geometrically from 0.8 to 1.2 times the frequency of the touching point (0.8 * 1.5 =
    // 1.2), each step about 0.002% above the last.
    for (int i = 0; i <= 20000; ++i) {
        const double w = low * std::pow(1.5, i / 20000.0);
        const std::complex<double> l = modal::LoopAt(s.loop, w);
        ASSERT_GE(std::abs(l + 1.0), radius * (1 - 1e-9)) << "w=" << w;
    }
}

TEST_P(StableLoop, FirstViewHoldsTheUnitCircleTheMarksAndTheSensitivityCircle) {
    const Sampled s = sample(GetParam().loop);
    const PlaneBox& view = s.curve.firstView;
    // The first two points are opposite corners of the square around the unit circle, so a box
    // holding both holds the whole circle. The third is -1 itself.
    for (const auto& [re, im] : {std::pair{-1.0, 1.0}, {1.0, -1.0}, {-1.0, 0.0}}) {
        EXPECT_TRUE(holds(view, re, im)) << re << "," << im;
    }
    for (const auto& mark :
         {s.curve.gainCrossing, s.curve.phaseCrossing, s.curve.sensitivityPoint}) {
        EXPECT_TRUE(holds(view, mark->re, mark->im));
    }
    const double r = *s.curve.sensitivityRadius;
    // One corner is enough while r is at most 1: the opposite corner, (-1 + r, r), then lies
    // within the unit square checked above.
    EXPECT_TRUE(holds(view, -1 - r, -r));
    // Around −1, not around the low-frequency arm that runs off to −j∞.
    EXPECT_LT(view.right - view.left, 4);
    EXPECT_LT(view.top - view.bottom, 4);
    // The front point has the lowest frequency and so lies far out on that arm: the first view
    // must leave it out, while the whole box must reach it.
    EXPECT_FALSE(holds(view, s.curve.points.front().re, s.curve.points.front().im));
    EXPECT_TRUE(holds(s.curve.whole, s.curve.points.front().re, s.curve.points.front().im));
}

// The last two loops list K, a1, a2, b1, b2, part. Their b1 and b2 equal a1 and a2, which cancels
// to K e^(-s part) / s, stable while K part < pi/2: here 0.3 * 3 = 0.9 and 1 * 0.5 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Loops, StableLoop,
    testing::Values(StableCase{"ExampleAtTheOptimum", loopOf(1.6f)},
                    StableCase{"ExampleSlow", loopOf(0.8f)},
                    StableCase{"LongDeadTime", OpenLoop{0.3, 1, 3, 1, 3, 3.0}},
                    StableCase{"IntegratorWithDeadTime", OpenLoop{1.0, 3, 1, 3, 1, 0.5}}),
    [](const testing::TestParamInfo<StableCase>& info) { return info.param.name; });

// Instability removes only the circle; the curve itself must still be there to draw. The assertion
// on LoopUnstable guards the premise that 2.5 is too high a degree for this plant.
TEST(NyquistCurve, UnstableLoopHasNoSensitivityCircle) {
    const Sampled s = sample(loopOf(2.5f));
    ASSERT_TRUE(modal::LoopUnstable(s.frequency.margins));
    EXPECT_FALSE(s.curve.sensitivityRadius);
    EXPECT_FALSE(s.curve.points.empty());
}

// The loop is a usable one, so the empty result comes from the default-made response alone.
TEST(NyquistCurve, EmptyRangeGivesAnEmptyCurve) {
    modal::FrequencyResponse frequency;
    EXPECT_TRUE(modal::SampleNyquist(loopOf(1.6f), frequency).points.empty());
}

// The axis with fewer units per pixel has to grow. The 3 by 2 box on 600 by 300 pixels fits when
// its width becomes 4, from -2.5 to 1.5; on 300 by 600 its height becomes 6, from -3 to 3.
TEST(NyquistCurve, EqualAspectKeepsTheCentreAndOnlyWidens) {
    struct Case {
        PlaneBox box;
        double width, height;
    };
    for (const Case& c : {Case{{-2, 1, -1, 1}, 600, 300}, Case{{-2, 1, -1, 1}, 300, 600},
                          Case{{-1, 1, -1, 1}, 400, 400}, Case{{0, 10, -0.1, 0.1}, 500, 500}}) {
        const PlaneBox box = modal::EqualAspect(c.box, c.width, c.height);
        EXPECT_NEAR((box.right - box.left) / c.width, (box.top - box.bottom) / c.height, 1e-12);
        EXPECT_LE(box.left, c.box.left);
        EXPECT_GE(box.right, c.box.right);
        EXPECT_LE(box.bottom, c.box.bottom);
        EXPECT_GE(box.top, c.box.top);
        // The sum of two opposite edges is twice the centre, so equal sums mean the box grew by
        // the same amount on both sides.
        EXPECT_NEAR(box.left + box.right, c.box.left + c.box.right, 1e-12);
        EXPECT_NEAR(box.bottom + box.top, c.box.bottom + c.box.top, 1e-12);
    }
    // A plot area not laid out yet leaves the box as it is.
    const PlaneBox box = modal::EqualAspect({-2, 1, -1, 1}, 0, 300);
    EXPECT_EQ(box.left, -2);
    EXPECT_EQ(box.top, 1);
}

}  // namespace
