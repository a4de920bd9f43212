// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "synthesis/analysis/certified_search.h"
#include "synthesis/analysis/loop_margins.h"

namespace modal::analysis {

// Whether the Nyquist criterion settles the closed loop of `loop` as stable: no root of
// s (a2 s^2 + a1 s + 1) + K (b2 s^2 + b1 s + 1) e^(-s part) with Re s >= 0.
//
// With K > 0, a2 > 0 and a1 > 0 the open loop's only pole not left of the axis is the
// integrator's at 0, which the contour passes on its right, so the closed loop has as many
// roots right of the axis as L(jw), w from -inf to inf, winds clockwise around -1: twice
// the sum, over w > 0, of the crossings of the real axis left of -1, upwards +1 and
// downwards -1 (the half for w < 0 mirrors them; the arc at infinity and the one around 0
// stay right of -1).
//
// `realAxis` is a function of the sign of Im L(jw) (Im of N conj(Q) e^(-j w part)) and
// `signChanges` every sign change of it in [low, top], ascending (FindSignChanges); below
// low, Im L < 0 and L is never real, and above top |L| < 1. False when the loop is not of
// that form, when a crossing lies within a relative 1e-6 of -1 (a root near the axis), or
// when the sign changes are not a clean alternation (a touch, a slope that disagrees).
bool NyquistSettlesStable(const OpenLoop& loop, const OscillatingFunction& realAxis, double low,
                          double top, const std::vector<double>& signChanges);

}  // namespace modal::analysis
