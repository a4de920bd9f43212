// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/root_count.h"

#include <algorithm>
#include <cmath>

namespace modal::analysis {
namespace {

// A bound of |chi'| over the disc of radius `radius` around `z`.
double slopeBound(const OpenLoop& l, Complex z, double radius) {
    const double rho = std::abs(z) + radius;
    return (3 * std::fabs(l.a2) * rho + 2 * std::fabs(l.a1)) * rho + 1 +
           std::fabs(l.kuKe) * std::exp(-(z.real() - radius) * l.part) *
               (2 * std::fabs(l.b2) * rho + std::fabs(l.b1) +
                l.part * ((std::fabs(l.b2) * rho + std::fabs(l.b1)) * rho + 1));
}

// How chi, going from `value` to `next` in one step of the walk around a box, crosses the
// positive real axis: +1 counterclockwise, -1 clockwise, 0 not at all; the sum over the walk
// is the number of turns of chi around 0. A step turns chi by less than 30 degrees, so when
// it takes chi across the real axis both ends lie on the same side of the imaginary one:
// the side is the sign of either's real part, without a product that could underflow.
int crossingOfPositiveAxis(Complex value, Complex next) {
    if (value.real() <= 0) return 0;
    if (value.imag() <= 0 && next.imag() > 0) return 1;
    if (value.imag() > 0 && next.imag() <= 0) return -1;
    return 0;
}

}  // namespace

// The cubic's one positive root, closed in on from above by bisection from Cauchy's bound.
double RootRadius(const OpenLoop& loop, double sigma) {
    const double c = std::fabs(loop.kuKe) * std::exp(-sigma * loop.part);
    const double a2 = std::fabs(loop.a2);
    const double quadratic = std::fabs(loop.a1) + c * std::fabs(loop.b2);
    const double linear = 1 + c * std::fabs(loop.b1);
    const double cauchy = 1 + std::max({quadratic, linear, c}) / a2;
    if (!std::isfinite(cauchy)) return cauchy;
    const auto cubic = [&](double r) { return ((a2 * r - quadratic) * r - linear) * r - c; };
    double below = 0, above = cauchy;
    for (int i = 0; i < 200 && above - below > 1e-12 * above; ++i) {
        const double middle = 0.5 * (below + above);
        (cubic(middle) > 0 ? above : below) = middle;
    }
    return above;
}

// The number of roots inside the rectangle [sigma, right] x [-height, height] by the
// argument principle. Within a step of length h from z, chi changes by at most M h, where
// M bounds |chi'| over the disc of radius h around z (slopeBound), so a step with
// M h <= |chi(z)| / 2 keeps chi in a disc that excludes 0 and its argument turns by less
// than 30 degrees per step: its turns around 0 are counted exactly by its crossings of the
// positive real axis, however long the steps that `reach` allows. nullopt when chi comes too
// near 0 on the boundary (a root on it).
std::optional<int> RootsInside(const Characteristic& chi, double sigma, double right, double height,
                               Reach reach) {
    const Complex corners[] = {
        {sigma, -height}, {right, -height}, {right, height}, {sigma, height}, {sigma, -height}};
    int turns = 0;
    long steps = 0;
    for (int side = 0; side < 4; ++side) {
        const Complex from = corners[side], to = corners[side + 1];
        const double length = std::abs(to - from);
        double done = 0, step = 0;
        Complex value = chi(from);
        while (done < length) {
            const double magnitude = std::abs(value);
            if (!(magnitude > 1e-300) || ++steps > 4'000'000) return std::nullopt;
            const Complex z = from + (to - from) * (done / length);
            double farthest =
                std::min(length - done, reach == Reach::Unit ? 1.0 : std::max(1.0, 4 * step));
            step = std::min(farthest, 0.5 * magnitude / slopeBound(chi.loop, z, farthest));
            if (step < farthest && farthest > 1) {
                // The slope's bound over the far reach cut the step short (the dead time's
                // factor grows fast to the left): bounded again over the step it allowed, or
                // over the unit reach, a step at least as long as the unit reach's.
                farthest = std::max(std::min(1.0, length - done), step);
                step = std::min(farthest, 0.5 * magnitude / slopeBound(chi.loop, z, farthest));
            }
            // Steps that shrink to nothing close in on a root on the boundary (each halves
            // the distance left): said at once rather than after millions of steps. Twice
            // the larger part of z is above |z|, so a step above that needs no hypot.
            if (!(step > 1e-14 * std::max(1.0, 2 * LargerPart(z))) &&
                !(step > 1e-14 * std::max(1.0, std::abs(z)))) {
                return std::nullopt;
            }
            done = step >= length - done ? length : done + step;
            const Complex next = chi(from + (to - from) * (done / length));
            turns += crossingOfPositiveAxis(value, next);
            value = next;
        }
    }
    return turns;
}

}  // namespace modal::analysis
