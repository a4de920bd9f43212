// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/nyquist_curve.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace modal {
namespace {

// The first view's margin around what it must hold, as a share of its larger side.
constexpr double kViewMargin = 0.08;

NyquistPoint pointAt(const OpenLoop& loop, double omega) {
    const std::complex<double> l = LoopAt(loop, omega);
    return {omega, l.real(), l.imag()};
}

// Tests the value and not omega; an infinite coordinate let into a box would stretch it to
// infinity.
bool finite(const NyquistPoint& point) {
    return std::isfinite(point.re) && std::isfinite(point.im);
}

// Grows the box just enough to hold the point and never shrinks it, so whatever the box starts
// with stays in view.
void include(PlaneBox& box, double re, double im) {
    box.left = std::min(box.left, re);
    box.right = std::max(box.right, re);
    box.bottom = std::min(box.bottom, im);
    box.top = std::max(box.top, im);
}

// Both axes get the same margin, taken from the longer side, so a flat box still gains some
// height: a 2 by 2 box grows by 0.16 on each side.
PlaneBox padded(const PlaneBox& box) {
    const double margin = kViewMargin * std::max(box.right - box.left, box.top - box.bottom);
    return {box.left - margin, box.right + margin, box.bottom - margin, box.top + margin};
}

// The unit circle and −1, the marks and the sensitivity circle: what a reader of the
// margins looks at.
PlaneBox firstViewOf(const NyquistCurve& curve) {
    PlaneBox box{-1, 1, -1, 1};
    for (const auto& mark : {curve.gainCrossing, curve.phaseCrossing, curve.sensitivityPoint}) {
        if (mark && finite(*mark)) include(box, mark->re, mark->im);
    }
    if (curve.sensitivityRadius) {
        const double r = *curve.sensitivityRadius;
        // Two opposite corners of the square around the circle centred on −1 are enough to hold
        // all of it. With r = 0.5 they are (-1.5, -0.5) and (-0.5, 0.5), which moves the left edge
        // of the unit square out to -1.5.
        include(box, -1 - r, -r);
        include(box, -1 + r, r);
    }
    return padded(box);
}

PlaneBox extentOf(const std::vector<NyquistPoint>& points) {
    PlaneBox box{-1, 0, 0, 0};  // −1 is always in sight
    for (const NyquistPoint& point : points) {
        if (finite(point)) include(box, point.re, point.im);
    }
    return padded(box);
}

}  // namespace

NyquistCurve SampleNyquist(const OpenLoop& loop, const FrequencyResponse& frequency, int count) {
    NyquistCurve curve;
    const double low = frequency.range.low, high = frequency.range.high;
    // Written as negated comparisons so that a NaN bound is refused too. A positive low is needed
    // for the ratio high / low below; on refusal the curve has no points and both its boxes have
    // zero size.
    if (!(low > 0) || !(high > low) || !std::isfinite(high)) return curve;
    const LoopMargins& margins = frequency.margins;
    // Both ends of the range count as inside, and a NaN frequency fails the test and gives no
    // mark.
    const auto marked = [&](bool exists, double omega) -> std::optional<NyquistPoint> {
        if (!exists || !(omega >= low && omega <= high)) return std::nullopt;
        return pointAt(loop, omega);
    };
    if (margins.defined) {
        curve.gainCrossing = marked(margins.phaseMarginDefined, margins.phaseFrequency);
        curve.phaseCrossing = marked(!margins.gainMarginInfinite, margins.gainFrequency);
        curve.sensitivityPoint =
            marked(std::isfinite(margins.sensitivityFrequency), margins.sensitivityFrequency);
        // Requires the sensitivity point, so a peak outside the sampled range draws no circle. The
        // radius is the least |1 + L|: Ms = 2 gives 0.5.
        if (curve.sensitivityPoint && !LoopUnstable(margins) && margins.sensitivityPeak > 0 &&
            std::isfinite(margins.sensitivityPeak)) {
            curve.sensitivityRadius = 1 / margins.sensitivityPeak;
        }
    }
    // Fewer than two points would make count - 1 zero or negative in the exponent below.
    count = std::max(count, 2);
    curve.points.reserve(static_cast<std::size_t>(count) + 3);
    for (int i = 0; i < count; ++i) {
        // The last point takes high itself, as pow could round to either side of it. From 0.1 to
        // 1000 with count 5 the ratio is 10^4 and the points are 0.1, 1, 10, 100 and 1000.
        const double w =
            i + 1 == count ? high : low * std::pow(high / low, double(i) / (count - 1));
        curve.points.push_back(pointAt(loop, w));
    }
    for (const auto& mark : {curve.gainCrossing, curve.phaseCrossing, curve.sensitivityPoint}) {
        if (mark) curve.points.push_back(*mark);
    }
    std::sort(curve.points.begin(), curve.points.end(),
              [](const NyquistPoint& a, const NyquistPoint& b) { return a.omega < b.omega; });
    // Drops a frequency that occurs twice, as when a mark falls on a grid point. unique compares
    // neighbours alone, so the sort must come first; equal frequencies hold the same L, so either
    // copy may go.
    curve.points.erase(std::unique(curve.points.begin(), curve.points.end(),
                                   [](const NyquistPoint& a, const NyquistPoint& b) {
                                       return a.omega == b.omega;
                                   }),
                       curve.points.end());
    curve.firstView = firstViewOf(curve);
    curve.whole = extentOf(curve.points);
    return curve;
}

PlaneBox EqualAspect(const PlaneBox& box, double width, double height) {
    const double spanRe = box.right - box.left, spanIm = box.top - box.bottom;
    // A box without extent or a plot without area has no usable scale and comes back unchanged.
    if (!(width > 0) || !(height > 0) || !(spanRe > 0) || !(spanIm > 0)) return box;
    PlaneBox result = box;
    // Units per pixel along each axis: the larger one wins, the other axis widens to it.
    const double perPixel = std::max(spanRe / width, spanIm / height);
    // With spans 4 by 2 on 400 by 400 pixels the scales are 0.01 and 0.005; 0.01 is kept, so re
    // stays 4 wide and im widens to 4 about its centre.
    const double centreRe = (box.left + box.right) / 2, centreIm = (box.bottom + box.top) / 2;
    result.left = centreRe - perPixel * width / 2;
    result.right = centreRe + perPixel * width / 2;
    result.bottom = centreIm - perPixel * height / 2;
    result.top = centreIm + perPixel * height / 2;
    return result;
}

}  // namespace modal
