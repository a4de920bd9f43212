#include "synthesis/exact_cubic.h"

#include <algorithm>
#include <cmath>

namespace modal {

StepCubic StepCubic::Hermite(double v0, double d0, double v1, double d1, double h) {
    const double slope0 = h * d0, slope1 = h * d1;
    return {v0, slope0, 3 * (v1 - v0) - 2 * slope0 - slope1, 2 * (v0 - v1) + slope0 + slope1};
}

int StepCubic::TurningPoints(double a, double b, double out[2]) const {
    // p'(s) = c1 + 2 c2 s + 3 c3 s^2, solved without cancellation between the roots.
    const double qa = 3 * c3, qb = 2 * c2, qc = c1;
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

// The zero of a function monotone on [a, b] whose values at the ends have opposite signs,
// to the resolution of double precision.
double ZeroByBisection(const StepCubic& g, double a, double b) {
    const bool risingThroughZero = g.At(a) < 0;
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (a + b);
        if (!(middle > a && middle < b)) break;
        if ((g.At(middle) < 0) == risingThroughZero)
            a = middle;
        else
            b = middle;
    }
    return 0.5 * (a + b);
}

}  // namespace

namespace {

// How far p may move from p(0) over [0, 1]: a cheap bound that spares most steps the
// search for turning points.
double ReachFromStart(const StepCubic& p) {
    return std::fabs(p.c1) + std::fabs(p.c2) + std::fabs(p.c3);
}

}  // namespace

double IntegralOfDistanceFromOne(const StepCubic& p, double sEnd) {
    const StepCubic g{1 - p.c0, -p.c1, -p.c2, -p.c3};
    if (std::fabs(g.c0) > ReachFromStart(g)) return std::fabs(g.IntegralTo(sEnd));
    double turning[2];
    const int turningCount = g.TurningPoints(0, sEnd, turning);

    // Pieces on which g is monotone; a sign change inside one adds its zero as a split.
    double splits[8];
    int splitCount = 0;
    splits[splitCount++] = 0;
    for (int i = 0; i <= turningCount; ++i) {
        const double a = splits[splitCount - 1];
        const double b = i < turningCount ? turning[i] : sEnd;
        const double ga = g.At(a), gb = g.At(b);
        if ((ga < 0 && gb > 0) || (ga > 0 && gb < 0))
            splits[splitCount++] = ZeroByBisection(g, a, b);
        if (b > splits[splitCount - 1]) splits[splitCount++] = b;
    }

    double sum = 0;
    for (int i = 1; i < splitCount; ++i)
        sum += std::fabs(g.IntegralTo(splits[i]) - g.IntegralTo(splits[i - 1]));
    return sum;
}

double PeakMagnitude(const StepCubic& p, double sEnd, double knownPeak) {
    if (std::fabs(p.c0) + ReachFromStart(p) <= knownPeak) return knownPeak;
    double turning[2];
    const int turningCount = p.TurningPoints(0, sEnd, turning);
    double peak = std::max({knownPeak, std::fabs(p.At(0)), std::fabs(p.At(sEnd))});
    for (int i = 0; i < turningCount; ++i) peak = std::max(peak, std::fabs(p.At(turning[i])));
    return peak;
}

}  // namespace modal
