// SPDX-License-Identifier: GPL-3.0-or-later
// The loop margins and dominant poles with the true dead time: closed forms, the edge of
// stability in the time domain, and independence from the search's grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>
#include "model/gains.h"

#include "model/model_state.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/frequency_response.h"
#include "synthesis/analysis/loop_margins.h"

namespace {

using modal::ComputeDominantPoles;
using modal::ComputeLoopMargins;
using modal::DelayMarginKind;
using modal::LoopMargins;
using modal::OpenLoop;

constexpr double kPi = std::numbers::pi;

modal::ModelState exampleState() {
    modal::ModelState s;
    s.x1 = 1;
    s.Ku = 2;
    s.part = 0.5f;
    s.u0 = 2;
    s.a2 = 1;
    s.a1 = 3;
    s.factor = 20;
    s.tfinite = 30;
    s.dt = 0.025f;
    return s;
}

void expectRelative(double actual, double expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << "expected " << expected;
}

// With N = D the plant's quadratic cancels: L = K e^(-jw part) / (jw), whose margins are
// known in closed form: |L| = 1 at w = K, the phase -90 - w part (degrees from radians), so
// the phase margin is 90 - K part, the delay margin pi/(2K) - part, and the phase first
// reaches -180 at w = pi/(2 part), where 1/|L| = pi/(2 K part).
TEST(LoopMargins, IntegratorWithDeadTimeMatchesClosedForms) {
    for (const auto& [k, part] : {std::pair{1.0, 0.5}, {2.5, 0.2}, {0.3, 3.0}}) {
        const OpenLoop loop{k, 3, 1, 3, 1, part};
        const LoopMargins m = ComputeLoopMargins(loop);
        ASSERT_TRUE(m.defined);
        expectRelative(m.phaseFrequency, k);
        expectRelative(m.phaseMarginDeg, 90 - k * part * 180 / kPi);
        ASSERT_EQ(m.delayKind, DelayMarginKind::Finite);
        expectRelative(m.delayMargin, kPi / (2 * k) - part);
        ASSERT_FALSE(m.gainMarginInfinite);
        expectRelative(m.gainFrequency, kPi / (2 * part));
        expectRelative(m.gainMargin, kPi / (2 * k * part));
        ASSERT_EQ(m.gainCrossings.size(), 1u);
    }
}

// Without dead time and with N = 1, L = K / (s (a2 s^2 + a1 s + 1)): the phase is -180 where
// a2 w^2 = 1, and there |L| = K a2 / a1. The gain crossing solves K^2 = w^2 |D|^2, found
// here by bisection (the right side grows with w).
TEST(LoopMargins, ThirdOrderLoopWithoutDeadTimeMatchesClosedForms) {
    const double k = 1.5, a1 = 3, a2 = 2;
    const OpenLoop loop{k, a1, a2, 0, 0, 0};
    const LoopMargins m = ComputeLoopMargins(loop);
    ASSERT_TRUE(m.defined);
    ASSERT_FALSE(m.gainMarginInfinite);
    expectRelative(m.gainFrequency, 1 / std::sqrt(a2));
    expectRelative(m.gainMargin, a1 / (k * a2));
    double low = 0, high = 10;
    for (int i = 0; i < 200; ++i) {
        const double w = 0.5 * (low + high);
        const double right = w * w * (std::pow(1 - a2 * w * w, 2) + a1 * a1 * w * w);
        (right < k * k ? low : high) = w;
    }
    expectRelative(m.phaseFrequency, low);
    const double phase = -90 - std::atan2(a1 * low, 1 - a2 * low * low) * 180 / kPi;
    expectRelative(m.phaseMarginDeg, 180 + phase);
    expectRelative(m.delayMargin, (180 + phase) * kPi / 180 / low);
}

// A loop whose phase never reaches -180 has an infinite gain margin; its 1/|1 + L| only
// approaches 1 at high frequencies.
TEST(LoopMargins, IntegratorAloneHasInfiniteGainMargin) {
    const OpenLoop loop{2, 3, 1, 3, 1, 0};
    const LoopMargins m = ComputeLoopMargins(loop);
    ASSERT_TRUE(m.defined);
    EXPECT_TRUE(m.gainMarginInfinite);
    expectRelative(m.phaseMarginDeg, 90);
    expectRelative(m.delayMargin, kPi / 4);
    EXPECT_EQ(m.sensitivityPeak, 1);
    EXPECT_TRUE(std::isinf(m.sensitivityFrequency));
    EXPECT_EQ(modal::MarginsLine(m, 0),
              "Запасы устойчивости с запаздыванием part=0.000 сек: по амплитуде бесконечен, по "
              "фазе 90.00° на 2.0000 рад/с, по запаздыванию 0.7854 сек, пик чувствительности "
              "Ms=1.000 при ω → ∞");
}

TEST(LoopMargins, NotDefinedWithoutPositiveLoopGain) {
    for (double k : {0.0, -1.0, double(NAN)}) {
        const LoopMargins m = ComputeLoopMargins(OpenLoop{k, 3, 1, 0.4, 1.6, 0.5});
        EXPECT_FALSE(m.defined);
        EXPECT_EQ(modal::MarginsLine(m, 0.5),
                  "Запасы устойчивости не определены: Ku·Ke не положительно");
    }
}

// The example's optimum: the numbers a general toolbox gives with a sixth-order Padé model.
TEST(LoopMargins, ExampleAtItsOptimum) {
    const auto loop = modal::AnalyzeLoop(exampleState(), GainsFor(exampleState(), 1.6f));
    EXPECT_NEAR(loop.margins.delayMargin, 0.156, 0.0005);
    EXPECT_NEAR(loop.poles.re, -0.393, 0.0005);
    EXPECT_NEAR(loop.poles.im, 2.343, 0.0005);
    EXPECT_NEAR(loop.poles.damping, 0.165, 0.0005);
    EXPECT_EQ(modal::PolesLine(loop.poles),
              "Доминирующие полюса с запаздыванием: -0.3931 ± 2.3429j, затухание 0.165");
    EXPECT_EQ(modal::MarginsLine(loop.margins, 0.5),
              "Запасы устойчивости с запаздыванием part=0.500 сек: по амплитуде 1.404 (2.94 дБ) "
              "на 2.7540 рад/с, по фазе 18.25° на 2.0389 рад/с, по запаздыванию 0.1563 сек, пик "
              "чувствительности Ms=4.488 на 2.3936 рад/с");
}

TEST(LoopMargins, UnstableLoopHasNoDelayMargin) {
    const auto loop = modal::AnalyzeLoop(exampleState(), GainsFor(exampleState(), 2.0f));
    EXPECT_EQ(loop.margins.delayKind, DelayMarginKind::Unstable);
    EXPECT_LT(loop.margins.gainMargin, 1);
    EXPECT_GT(loop.poles.re, 0);
    EXPECT_TRUE(modal::LoopUnstable(loop.margins));
    // The line ends by saying so, with no sensitivity peak.
    const std::string line = modal::MarginsLine(loop.margins, 0.5);
    const std::string ending = "по запаздыванию нет, система с запаздыванием неустойчива";
    ASSERT_GE(line.size(), ending.size());
    EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << line;
    EXPECT_EQ(line.find("Ms="), std::string::npos) << line;
}

// The degree a new user met: alfa 2.5 of the example, poles 0.853 ± 3.203j.
TEST(LoopMargins, UnstableLoopLineInFull) {
    const auto loop = modal::AnalyzeLoop(exampleState(), GainsFor(exampleState(), 2.5f));
    EXPECT_GT(loop.poles.re, 0);
    EXPECT_EQ(modal::MarginsLine(loop.margins, 0.5),
              "Запасы устойчивости с запаздыванием part=0.500 сек: по амплитуде 0.487 (-6.25 дБ) "
              "на 2.4609 рад/с, по фазе -54.78° на 4.6629 рад/с, по запаздыванию нет, система с "
              "запаздыванием неустойчива");
}

// Stable loops keep their peak; the unstable ones of the example's range are those whose
// dominant poles lie right of the imaginary axis.
TEST(LoopMargins, UnstableExactlyWhereThePolesSayIt) {
    for (float alfa = 0.4f; alfa < 3.0f; alfa += 0.1f) {
        const auto loop = modal::AnalyzeLoop(exampleState(), GainsFor(exampleState(), alfa));
        ASSERT_TRUE(loop.poles.certain()) << alfa;
        EXPECT_EQ(modal::LoopUnstable(loop.margins), loop.poles.re > 0) << alfa;
        EXPECT_EQ(modal::MarginsLine(loop.margins, 0.5).find("Ms=") == std::string::npos,
                  loop.poles.re > 0)
            << alfa;
    }
}

// The results do not depend on the grid the certified search starts from.
TEST(LoopMargins, IndependentOfTheFrequencyGrid) {
    for (float alfa : {1e-6f, 1e-3f, 0.4f, 1.0f, 1.6f, 1.9f, 3.0f, 10.0f}) {
        const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), alfa));
        const LoopMargins reference = ComputeLoopMargins(loop, {8});
        for (int grid : {1, 3, 40, 300}) {
            const LoopMargins m = ComputeLoopMargins(loop, {grid});
            SCOPED_TRACE(::testing::Message() << "alfa " << alfa << " grid " << grid);
            EXPECT_EQ(m.gainCrossings.size(), reference.gainCrossings.size());
            EXPECT_EQ(m.phaseCrossings.size(), reference.phaseCrossings.size());
            expectRelative(m.gainMargin, reference.gainMargin);
            expectRelative(m.gainFrequency, reference.gainFrequency);
            expectRelative(m.phaseMarginDeg, reference.phaseMarginDeg);
            expectRelative(m.phaseFrequency, reference.phaseFrequency);
            expectRelative(m.delayMargin, reference.delayMargin);
            // Near 0, 1 + L is 5e-9 at the peak, known to a relative 1e-8 only.
            expectRelative(m.sensitivityPeak, reference.sensitivityPeak, 1e-7);
        }
    }
}

// The sensitivity peak is no lower than 1/|1 + L| anywhere on a fine grid, and reached. At
// 1e-6 the peak, 2.194e8 where L passes closest to -1 at 1.414e-9 rad/s, was missed for
// 2.188e8 at 1.11e-9: the slope's polynomial form is rounding noise there.
TEST(LoopMargins, SensitivityPeakBoundsADenseSampling) {
    for (float alfa : {1e-6f, 0.5f, 1.6f, 2.2f}) {
        SCOPED_TRACE(::testing::Message() << "alfa " << alfa);
        const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), alfa));
        const LoopMargins m = ComputeLoopMargins(loop);
        double sampled = 0;
        for (double w = alfa < 1e-3f ? 1e-12 : 1e-3; w < 1e3; w *= 1.0001) {
            sampled = std::max(sampled, 1 / std::abs(1.0 + modal::LoopAt(loop, w)));
        }
        // Near 0, 1 + L is 5e-9 at the peak and 1/|1 + L| is known to a relative 1e-8.
        const double noise = alfa < 1e-3f ? 1e-7 : 1e-12;
        EXPECT_GE(m.sensitivityPeak * (1 + noise), sampled);
        EXPECT_LE(m.sensitivityPeak, sampled * (1 + 1e-6));
        expectRelative(1 / std::abs(1.0 + modal::LoopAt(loop, m.sensitivityFrequency)),
                       m.sensitivityPeak);
    }
}

// The closed loop a2 x''' + a1 x'' + x' = K w(t - delay), w = 1 - x - b1 x' - b2 x'', from
// rest, in double, by RK4 with the delayed input interpolated linearly between steps: the
// largest |1 - x| over the last fifth of [0, end] divided by that over the second fifth.
double growthOf(const OpenLoop& loop, double delay, double end) {
    const int perDelay = 400;
    const double h = delay / perDelay;
    const auto steps = static_cast<std::size_t>(end / h);
    std::vector<double> input(steps + 1, 0.0);  // w at each step, before t = 0 none
    double x = 0, v = 0, a = 0;
    double early = 0, late = 0;
    const auto delayed = [&](std::size_t k, double fraction) {
        if (k < std::size_t(perDelay)) return 0.0;
        const std::size_t i = k - perDelay;
        return input[i] + fraction * (input[i + 1] - input[i]);
    };
    const auto rate = [&](double vv, double av, double u) {
        return std::array<double, 3>{vv, av, (loop.kuKe * u - vv - loop.a1 * av) / loop.a2};
    };
    for (std::size_t k = 0; k < steps; ++k) {
        input[k] = 1 - x - loop.b1 * v - loop.b2 * a;
        // The input one step ahead is needed only at the half step: w(k + 1 - perDelay) is
        // known, since perDelay >= 1.
        const double u0 = delayed(k, 0), uh = delayed(k, 0.5), u1 = delayed(k, 1);
        const auto k1 = rate(v, a, u0);
        const auto k2 = rate(v + h / 2 * k1[1], a + h / 2 * k1[2], uh);
        const auto k3 = rate(v + h / 2 * k2[1], a + h / 2 * k2[2], uh);
        const auto k4 = rate(v + h * k3[1], a + h * k3[2], u1);
        x += h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]);
        v += h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]);
        a += h / 6 * (k1[2] + 2 * k2[2] + 2 * k3[2] + k4[2]);
        const double t = double(k + 1) * h;
        if (t > end / 5 && t <= 2 * end / 5) early = std::max(early, std::fabs(1 - x));
        if (t > 4 * end / 5) late = std::max(late, std::fabs(1 - x));
    }
    return late / early;
}

// At the dead time part + delay margin the loop is on the edge: a little less dead time and
// its oscillation dies out, a little more and it grows.
TEST(LoopMargins, DelayMarginIsTheEdgeOfStabilityInTime) {
    for (float alfa : {1.0f, 1.6f}) {
        const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), alfa));
        const LoopMargins m = ComputeLoopMargins(loop);
        ASSERT_EQ(m.delayKind, DelayMarginKind::Finite);
        const double edge = loop.part + m.delayMargin;
        SCOPED_TRACE(::testing::Message() << "alfa " << alfa);
        EXPECT_LT(growthOf(loop, edge - 0.03 * m.delayMargin, 400), 0.5);
        EXPECT_GT(growthOf(loop, edge + 0.03 * m.delayMargin, 400), 2);
        // The poles of the loop with that dead time lie on the imaginary axis, at the
        // crossing's frequency.
        OpenLoop atEdge = loop;
        atEdge.part = edge;
        const modal::DominantPoles poles = ComputeDominantPoles(atEdge);
        EXPECT_NEAR(poles.re, 0, 1e-8);
        expectRelative(poles.im, m.phaseFrequency, 1e-8);
    }
}

// L(jw) at w in long double, from the loop's coefficients: a computation of its own, for
// the scans below.
std::complex<long double> loopAtWide(const OpenLoop& loop, long double w) {
    using C = std::complex<long double>;
    const C numerator(1 - (long double)loop.b2 * w * w, (long double)loop.b1 * w);
    const C denominator(1 - (long double)loop.a2 * w * w, (long double)loop.a1 * w);
    const long double angle = -w * (long double)loop.part;
    return (long double)loop.kuKe * numerator * C(std::cos(angle), std::sin(angle)) /
           (C(0, w) * denominator);
}

// Degrees near 0 give gains of 1e18 whose loop stays near -1 over decades of w (K b1 is
// -1 to within 5e-9): every phase crossing a dense log scan finds, up to where |L| is small,
// gives a 1/|L| no smaller than the gain margin, which is 1/|L| at a frequency where L is
// real and negative. A search whose bounds lost the structure of such a loop gave up there
// and reported 7.461 at 22 rad/s instead of 1.000 at 1.4e-9 rad/s.
TEST(LoopMargins, DegreesNearZeroMissNoPhaseCrossing) {
    for (float alfa : {1e-6f, 1e-3f, 0.1f, 10.0f}) {
        SCOPED_TRACE(::testing::Message() << "alfa " << alfa);
        const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), alfa));
        const LoopMargins m = ComputeLoopMargins(loop);
        ASSERT_TRUE(m.defined);
        ASSERT_FALSE(m.gainMarginInfinite);
        double scanned = INFINITY;
        long double previous = 1e-20L;
        auto before = loopAtWide(loop, previous);
        for (int i = 1; i <= 24 * 4000; ++i) {
            const long double w = 1e-20L * std::pow(10.0L, i / 4000.0L);
            const auto l = loopAtWide(loop, w);
            if ((l.imag() > 0) != (before.imag() > 0) && l.real() < 0) {
                scanned = std::min(scanned, double(1 / std::abs(l)));
            }
            previous = w;
            before = l;
        }
        ASSERT_TRUE(std::isfinite(scanned));
        EXPECT_LE(m.gainMargin, scanned * (1 + 1e-6));
        EXPECT_GE(m.gainMargin, scanned * (1 - 1e-3));
        const std::complex<double> at = modal::LoopAt(loop, m.gainFrequency);
        EXPECT_LT(at.real(), 0);
        EXPECT_LT(std::fabs(at.imag()), 1e-7 * std::abs(at));
        expectRelative(1 / std::abs(at), m.gainMargin, 1e-8);
    }
}

// The closed loop's characteristic function s (a2 s^2 + a1 s + 1) + K (b2 s^2 + b1 s + 1)
// e^(-s part) on the real axis, in long double.
long double characteristicOnAxis(const OpenLoop& l, long double s) {
    return s * ((l.a2 * s + l.a1) * s + 1) +
           l.kuKe * ((l.b2 * s + l.b1) * s + 1) * std::exp(-s * (long double)l.part);
}

// Near 0 the loop of a degree of 1e-6 has two real roots 8.7e-9 apart, -2.25e-10 and
// -8.89e-9 (0.5 s^2 + 4.56e-9 s + 1e-18 to leading order); the rightmost is the first sign
// change of the characteristic function left of 0, where it is K > 0. Merging roots closer
// than 1e-7 reported the other one.
TEST(DominantPoles, TwoRealRootsCloseToZeroStayTwo) {
    const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), 1e-6f));
    const modal::DominantPoles poles = ComputeDominantPoles(loop);
    ASSERT_TRUE(poles.found);
    ASSERT_GT(characteristicOnAxis(loop, 0), 0);
    long double right = 0, left = -1e-12L;
    while (characteristicOnAxis(loop, left) > 0) {
        right = left;
        left *= 1.01L;
    }
    for (int i = 0; i < 200; ++i) {
        const long double middle = (left + right) / 2;
        (characteristicOnAxis(loop, middle) > 0 ? right : left) = middle;
    }
    EXPECT_EQ(poles.im, 0);
    EXPECT_NEAR(poles.re, double(right), 1e-6 * std::fabs(double(right)));
    EXPECT_NEAR(poles.re, -2.25e-10, 0.01e-10);
}

// Without dead time the poles are the cubic's roots: (s + 1)(s + 2)(s + 3) with a2 = 1,
// a1 + K b2 = 6, 1 + K b1 = 11, K = 6; the rightmost is real.
TEST(DominantPoles, CubicWithoutDeadTime) {
    const modal::DominantPoles poles = ComputeDominantPoles(OpenLoop{6, 6, 1, 10.0 / 6, 0, 0});
    ASSERT_TRUE(poles.found);
    EXPECT_NEAR(poles.re, -1, 1e-12);
    EXPECT_EQ(poles.im, 0);
    EXPECT_EQ(modal::PolesLine(poles), "Доминирующий полюс с запаздыванием: -1.0000");
}

// s + K e^(-s part) = 0 has the roots +-j pi/(2 part) when K part = pi/2, and no root to
// their right; the plant's own quadratic (cancelled by N = D) adds roots further left.
TEST(DominantPoles, IntegratorWithDeadTimeOnTheEdge) {
    const double part = 0.4, k = kPi / 2 / part;
    const modal::DominantPoles poles = ComputeDominantPoles(OpenLoop{k, 3, 1, 3, 1, part});
    ASSERT_TRUE(poles.found);
    EXPECT_NEAR(poles.re, 0, 1e-9);
    expectRelative(poles.im, k);
    const std::complex<double> s(poles.re, poles.im);
    EXPECT_LT(std::abs(s + k * std::exp(-s * part)), 1e-9);
}

// Whether the pole search knows the rightmost root: it does when the roots it finds account
// for the argument principle's count in its box, and says it does not otherwise.
struct PoleCertaintyCase {
    const char* name;
    float a2, a1, part, alfa;
    bool certain;
    // Above how many roots the box is first narrowed to a strip of few (the default search's
    // figure, or INT_MAX: the whole box is searched however many roots it holds).
    int narrowAbove = modal::PoleSearch{}.narrowAbove;
};

modal::ModelState plant(const PoleCertaintyCase& c) {
    modal::ModelState s = exampleState();
    s.a2 = c.a2;
    s.a1 = c.a1;
    s.part = c.part;
    return s;
}

class PoleCertainty : public ::testing::TestWithParam<PoleCertaintyCase> {};

TEST_P(PoleCertainty, TheLineSaysWhetherTheRightmostRootIsKnown) {
    const PoleCertaintyCase& c = GetParam();
    const modal::ModelState state = plant(c);
    const modal::DominantPoles poles =
        ComputeDominantPoles(OpenLoop::of(state, GainsFor(state, c.alfa)), {c.narrowAbove});
    ASSERT_TRUE(poles.found);
    EXPECT_EQ(poles.certain(), c.certain);
    EXPECT_EQ(poles.uncertain, !c.certain);
    const std::string line = modal::PolesLine(poles);
    if (c.certain) {
        EXPECT_EQ(line.rfind("Доминирующи", 0), 0u) << line;
        EXPECT_EQ(line.find("не определены"), std::string::npos) << line;
    } else {
        EXPECT_EQ(line, "Доминирующие полюса не определены: поиск корней не сошелся");
    }
}

// A small a2 with a long dead time, or a very large degree, puts more roots into the box
// than 129 x 129 starting points of Newton's method reach when the whole box is searched;
// narrowed first to a strip of few roots, the search finds them all. A degree near 0 with the
// defaults' plant has a pair only 1e-9 off the real axis, shown as a real root: it still
// counts as two roots, so that search is complete.
INSTANTIATE_TEST_SUITE_P(
    Plants, PoleCertainty,
    ::testing::Values(PoleCertaintyCase{"ExampleAtItsOptimum", 1, 3, 0.5f, 1.6f, true},
                      PoleCertaintyCase{"ExampleNearZero", 1, 3, 0.5f, 1e-6f, true},
                      PoleCertaintyCase{"PairJustOffTheAxis", 0.1f, 0.1f, 0.1f, 1e-6f, true},
                      PoleCertaintyCase{"ExampleFarTooFast", 1, 3, 0.5f, 300, false, INT_MAX},
                      PoleCertaintyCase{"LightPlantLongDelay", 0.01f, 10, 0.5f, 5, false, INT_MAX},
                      PoleCertaintyCase{"LightPlantLongerDelay", 0.01f, 3, 1, 1.6f, false, INT_MAX},
                      PoleCertaintyCase{"ExampleFarTooFastNarrowed", 1, 3, 0.5f, 300, true},
                      PoleCertaintyCase{"LightPlantLongDelayNarrowed", 0.01f, 10, 0.5f, 5, true},
                      PoleCertaintyCase{"LightPlantLongerDelayNarrowed", 0.01f, 3, 1, 1.6f, true}),
    [](const ::testing::TestParamInfo<PoleCertaintyCase>& info) { return info.param.name; });

TEST(FrequencyResponse, SamplesTheLoopAroundItsCrossings) {
    const OpenLoop loop = OpenLoop::of(exampleState(), GainsFor(exampleState(), 1.6f));
    const modal::FrequencyResponse r = modal::SampleFrequencyResponse(loop, std::nullopt, 200);
    ASSERT_EQ(r.points.size(), 200u);
    EXPECT_LT(r.range.low, r.margins.phaseFrequency / 5);
    EXPECT_GT(r.range.high, r.margins.gainFrequency * 5);
    EXPECT_EQ(r.points.front().omega, r.range.low);
    EXPECT_EQ(r.points.back().omega, r.range.high);
    for (std::size_t i = 1; i < r.points.size(); ++i) {
        EXPECT_GT(r.points[i].omega, r.points[i - 1].omega);
        // Continuous: a step of the log grid turns the phase by far less than a turn.
        EXPECT_LT(std::fabs(r.points[i].phaseDeg - r.points[i - 1].phaseDeg), 30);
    }
    // A decade below the crossings the phase is still on its way down from -90.
    EXPECT_LT(r.points.front().phaseDeg, -90);
    EXPECT_GT(r.points.front().phaseDeg, -180);
    ASSERT_EQ(r.crossings.size(), 3u);
    for (const modal::MarkedCrossing& c : r.crossings) {
        if (c.kind == modal::CrossingKind::Gain) {
            EXPECT_NEAR(c.magnitudeDb, 0, 1e-9);
        } else if (c.kind == modal::CrossingKind::Phase) {
            EXPECT_NEAR(std::remainder(c.phaseDeg + 180, 360), 0, 1e-7);
        }
    }
    const modal::FrequencyResponse given = modal::SampleFrequencyResponse(loop, {{1, 10}}, 2);
    ASSERT_EQ(given.points.size(), 2u);
    EXPECT_DOUBLE_EQ(given.points[1].magnitudeDb, modal::LoopMagnitudeDb(loop, 10));
}

}  // namespace
