// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "synthesis/analysis/frequency_polynomial.h"

namespace modal::analysis {

// f(w) = Im(C0(w) + C(w) e^(-j w tau)): where L(jw) is real (the phase crossings), with
// C = 0 and C0 = j h the zeros of a real polynomial h (the gain crossings), and the slope of
// |1 + L|^2 - 1 times |Q|^4 (the sensitivity's turning points; LoopPieces::sensitivitySlope).
struct OscillatingFunction {
    FrequencyPolynomial c;
    double tau = 0;
    FrequencyPolynomial plain;  // C0

    double operator()(double w) const;
    double derivative(double w) const;
};

// Every zero of f in [low, high) where f changes sign (or is exactly 0), ascending, each to a
// relative 1e-13: a zero is settled when the bracket of its sign change has narrowed to 1e-13 of w,
// or Newton's step inside it to a quarter of that. It is the sign change of f as computed in
// double; how far the rounding of f moves it from the exact zero depends on f. The interval is cut
// at `pointsPerDecade` log-spaced points and each piece is subdivided until it is certified: either
// |f'| at its middle exceeds the bound of |f''| times its half width (f is monotone there: one zero
// at a sign change, none otherwise), or f keeps one sign at both ends with |f(a)| + |f(b)| above
// the bound of |f'| times its width (a zero inside would need a steeper slope). The bounds come
// from the Taylor coefficients of C at the piece's middle, rotated by its delay there
// (SplitBoundsOver), so no zero is missed between grid points, however coarse the grid; only zeros
// where f touches 0 without changing sign are not reported.
std::vector<double> FindSignChanges(const OscillatingFunction& f, double low, double high,
                                    int pointsPerDecade);

}  // namespace modal::analysis
