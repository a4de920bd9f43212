// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_cubic.h"

#include <algorithm>
#include <cmath>

namespace modal {

StepCubic StepCubic::hermite(double v0, double d0, double v1, double d1, double h) {
    const double slope0 = h * d0, slope1 = h * d1;
    return {v0, slope0, 3 * (v1 - v0) - 2 * slope0 - slope1, 2 * (v0 - v1) + slope0 + slope1};
}

int StepCubic::turningPoints(double a, double b, double out[2]) const {
    // p'(s) = c1 + 2 c2 s + 3 c3 s^2, solved without cancellation between the roots, and
    // scaled to its largest coefficient so that the discriminant neither overflows nor
    // sinks into the slow subnormal range where the plant has settled.
    const double scale = std::max({std::fabs(c1), std::fabs(2 * c2), std::fabs(3 * c3)});
    if (!(scale > 0) || !std::isfinite(scale)) return 0;
    const double qa = 3 * c3 / scale, qb = 2 * c2 / scale, qc = c1 / scale;
    double roots[2];
    int count = 0;
    if (qa == 0) {
        if (qb != 0) roots[count++] = -qc / qb;
    } else {
        const double discriminant = qb * qb - 4 * qa * qc;
        if (discriminant >= 0) {
            const double q = -0.5 * (qb + std::copysign(std::sqrt(discriminant), qb));
            if (q != 0) {
                roots[count++] = q / qa;
                roots[count++] = qc / q;
            } else {
                roots[count++] = 0;  // qb = qc = 0: a double root at 0
            }
        }
    }
    int inside = 0;
    for (int i = 0; i < count; ++i)
        if (roots[i] > a && roots[i] < b) out[inside++] = roots[i];
    if (inside == 2 && out[0] > out[1]) std::swap(out[0], out[1]);
    return inside;
}

namespace {

// Splitting |g| anywhere in [a, b] instead of at the zero errs by at most
// 2 (b - a) max(|g(a)|, |g(b)|) (g is monotone there). Below this bound per step, even
// 1e8 steps stay far below a millionth of any criterion worth reporting.
constexpr double kSplitError = 1e-17;

// A zero of g on [a, b], where g is monotone and changes sign, by bisection until the
// split is good enough: at once where 1 - x hovers around zero at rounding level for
// thousands of steps, about 25 halvings at a real crossing.
double zeroInBracket(const StepCubic& g, double a, double b) {
    const bool risingThroughZero = g.at(a) < 0;
    double ga = g.at(a), gb = g.at(b);
    while ((b - a) * std::max(std::fabs(ga), std::fabs(gb)) > kSplitError) {
        const double middle = 0.5 * (a + b);
        if (!(middle > a && middle < b)) break;
        const double gm = g.at(middle);
        if ((gm < 0) == risingThroughZero) {
            a = middle;
            ga = gm;
        } else {
            b = middle;
            gb = gm;
        }
    }
    return 0.5 * (a + b);
}

}  // namespace

namespace {

// How far p may move from p(0) over [0, 1]: a cheap bound that spares most steps the
// search for turning points.
double reachFromStart(const StepCubic& p) {
    return std::fabs(p.c1) + std::fabs(p.c2) + std::fabs(p.c3);
}

}  // namespace

double IntegralOfDistanceFromOne(const StepCubic& p, double sEnd) {
    const StepCubic g{1 - p.c0, -p.c1, -p.c2, -p.c3};
    if (std::fabs(g.c0) > reachFromStart(g)) return std::fabs(g.integralTo(sEnd));
    double turning[2];
    const int turningCount = g.turningPoints(0, sEnd, turning);

    // Pieces on which g is monotone; a sign change inside one adds its zero as a split.
    double splits[8];
    int splitCount = 0;
    splits[splitCount++] = 0;
    for (int i = 0; i <= turningCount; ++i) {
        const double a = splits[splitCount - 1];
        const double b = i < turningCount ? turning[i] : sEnd;
        const double ga = g.at(a), gb = g.at(b);
        if ((ga < 0 && gb > 0) || (ga > 0 && gb < 0)) splits[splitCount++] = zeroInBracket(g, a, b);
        if (b > splits[splitCount - 1]) splits[splitCount++] = b;
    }

    double sum = 0;
    for (int i = 1; i < splitCount; ++i)
        sum += std::fabs(g.integralTo(splits[i]) - g.integralTo(splits[i - 1]));
    return sum;
}

double PeakMagnitude(const StepCubic& p, double sEnd, double knownPeak) {
    if (std::fabs(p.c0) + reachFromStart(p) <= knownPeak) return knownPeak;
    double turning[2];
    const int turningCount = p.turningPoints(0, sEnd, turning);
    double peak = std::max({knownPeak, std::fabs(p.at(0)), std::fabs(p.at(sEnd))});
    for (int i = 0; i < turningCount; ++i) peak = std::max(peak, std::fabs(p.at(turning[i])));
    return peak;
}

}  // namespace modal
