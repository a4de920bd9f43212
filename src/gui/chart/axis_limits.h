// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace modal {

// Rounded limits for a value axis: both ends are multiples of a step of 1, 2, 2.5 or 5
// times a power of ten, chosen so that the axis has a handful of intervals.
struct AxisLimits {
    double min = 0;
    double max = 1;
    int tickCount = 2;  // min, max and every step between them
    // The printf format of the tick labels: as many decimals as the step has ("%.2f"), or
    // the exponent form for very small or very large values ("%.1e"), so that a label
    // never shows the rounding noise of a tick's computation.
    std::string labelFormat = "%.1f";
};

// The label format AxisLimits would have for ticks from `min` to `max` (a range given
// elsewhere, such as a zoomed window's).
std::string LabelFormatFor(double min, double max, int tickCount);

// The value of tick `index` of `limits` as the chart computes it (min plus index times
// an equal share of the span).
double TickValue(const AxisLimits& limits, int index);

// The rounded limits that enclose [low, high]. A zero-width range (one value, or a
// constant curve) is widened by the value's order of magnitude, so that it still shows
// as a line inside the plot. Non-finite input gives the default 0..1.
AxisLimits NiceLimits(double low, double high);

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into about five
// intervals, as NiceLimits steps.
double NiceStep(double span);

// The rounded limits that keep a margin of at least kAxisMargin of the span free on both
// sides of [low, high], so that no curve lies on the plot's frame (but a positive low end's
// margin stops at zero); as NiceLimits otherwise.
inline constexpr double kAxisMargin = 0.03;
AxisLimits PaddedLimits(double low, double high);

}  // namespace modal
