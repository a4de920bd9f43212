// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

#include "synthesis/analysis/loop_margins.h"

namespace modal::analysis {

using Complex = std::complex<double>;

// The characteristic quasi-polynomial of the closed loop and its derivative:
//   chi(s) = s (a2 s^2 + a1 s + 1) + K (b2 s^2 + b1 s + 1) e^(-s part).
struct Characteristic {
    const OpenLoop& loop;

    Complex operator()(Complex s) const {
        return s * ((loop.a2 * s + loop.a1) * s + 1.0) +
               loop.kuKe * ((loop.b2 * s + loop.b1) * s + 1.0) * std::exp(-s * loop.part);
    }
    Complex derivative(Complex s) const { return withSlope(s).slope; }

    // chi(s) and chi'(s) from one exponential, with the same operations as each alone.
    struct ValueAndSlope {
        Complex value, slope;
    };
    ValueAndSlope withSlope(Complex s) const {
        const Complex delayed = std::exp(-s * loop.part);
        const Complex numerator = (loop.b2 * s + loop.b1) * s + 1.0;
        return {s * ((loop.a2 * s + loop.a1) * s + 1.0) + loop.kuKe * numerator * delayed,
                (3 * loop.a2 * s + 2 * loop.a1) * s + 1.0 +
                    loop.kuKe * ((2 * loop.b2 * s + loop.b1) - loop.part * numerator) * delayed};
    }
};

// The larger of |Re z| and |Im z|: never above |z| as std::abs computes it, so a test of
// |z| against a bound can be settled by it without a hypot when it is well above the bound.
inline double LargerPart(Complex z) {
    return std::max(std::fabs(z.real()), std::fabs(z.imag()));
}

// Every root with Re s >= sigma has |s| <= R: there |s| |a2 s^2 + a1 s + 1| =
// |K| |b2 s^2 + b1 s + 1| e^(-Re s part) <= C (|b2| |s|^2 + |b1| |s| + 1) with
// C = |K| e^(-sigma part), while |s| |a2 s^2 + a1 s + 1| >= |a2| |s|^3 - |a1| |s|^2 - |s|; so
// |s| is at most the largest root of |a2| r^3 - (|a1| + C |b2|) r^2 - (1 + C |b1|) r - C,
// which lies below Cauchy's bound, 1 + max of the lower coefficients over |a2|. The cubic is
// negative from 0 up to its one positive root and positive beyond, so bisection between 0
// and Cauchy's bound closes in on the root from above; far tighter than the bound itself
// when K is large (a box of a few hundred instead of a million for alfa = 100), which keeps
// the starting grid finer than the spacing of the roots.
double RootRadius(const OpenLoop& loop, double sigma);

// How far one step of the walk around a box may reach: at most 1 (the steps of the search
// of a box of few roots), or up to 4 times the step before, at least 1 (where chi is far
// from 0 against its slope, as it is over most of a large box, steps grow geometrically).
enum class Reach { Unit, Growing };

// The number of roots inside the rectangle [sigma, right] x [-height, height] by the
// argument principle. Within a step of length h from z, chi changes by at most M h, where
// M bounds |chi'| over the disc of radius h around z (slopeBound), so a step with
// M h <= |chi(z)| / 2 keeps chi in a disc that excludes 0 and its argument turns by less
// than 30 degrees per step: its turns around 0 are counted exactly by its crossings of the
// positive real axis, however long the steps that `reach` allows. nullopt when chi comes too
// near 0 on the boundary (a root on it).
std::optional<int> RootsInside(const Characteristic& chi, double sigma, double right, double height,
                               Reach reach = Reach::Unit);

}  // namespace modal::analysis
