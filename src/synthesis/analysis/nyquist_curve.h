// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "synthesis/analysis/frequency_response.h"

namespace modal {

// One point of L(jw) in the complex plane.
struct NyquistPoint {
    double omega = 0;
    double re = 0;
    double im = 0;
};

// A rectangle of the complex plane: re from `left` to `right`, im from `bottom` to `top`.
struct PlaneBox {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// L(jw) for w > 0 over the frequency response's range, with what a Nyquist view marks.
struct NyquistCurve {
    // Ascending w: log-spaced over the range, the marked frequencies among them, so that the
    // curve passes through its marks exactly.
    std::vector<NyquistPoint> points;
    // Where |L| = 1 (the phase margin's crossing), where the phase is −180° − k·360° (the
    // gain margin's) and where |1 + L| is least (the sensitivity peak's), when each exists
    // within the range.
    std::optional<NyquistPoint> gainCrossing;
    std::optional<NyquistPoint> phaseCrossing;
    std::optional<NyquistPoint> sensitivityPoint;
    // 1/Ms: the radius of the circle around −1 that the curve touches at the sensitivity
    // point; absent for a loop that is unstable with its dead time (its Ms means nothing)
    // or whose Ms is only the limit at w → ∞.
    std::optional<double> sensitivityRadius;
    // The first view: the region around −1 that holds the unit circle, the marks and the
    // sensitivity circle, with a margin; the spiral the dead time winds round the origin
    // and the far low-frequency arm stay outside it.
    PlaneBox firstView;
    // Every point's extent.
    PlaneBox whole;
};

// The curve of `loop` over `frequency`'s range (its margins and marked crossings), with
// `count` (>= 2) log-spaced points besides the marked ones; empty when the range is.
NyquistCurve SampleNyquist(const OpenLoop& loop, const FrequencyResponse& frequency,
                           int count = 2000);

// `box` widened along one axis so that a unit of re and of im take the same length on a
// plot area `width` × `height` pixels: circles stay round. Its centre stays where it was.
PlaneBox EqualAspect(const PlaneBox& box, double width, double height);

}  // namespace modal
