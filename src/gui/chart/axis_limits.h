// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace modal {

// Rounded limits for a value axis: both ends are multiples of a step of 1, 2, 2.5 or 5
// times a power of ten, chosen so that the axis has a handful of intervals.
//
// Values far from one are shown in units of 10^exponent, the axis's title naming the
// factor ("e(alfa), ×1e-17"): the chart library cannot draw a range narrower than about
// 1e-12 (it takes it for empty), and labels such as 0, 1, 2 read better than 1.0e-17,
// 2.0e-17. min, max, the ticks and the labels are then in those units: ToShown gives the
// value a curve's point takes on such an axis.
struct AxisLimits {
    double min = 0;
    double max = 1;
    int tickCount = 2;  // min, max and every step between them
    // The printf format of the tick labels: as many decimals as the step has ("%.2f"), or
    // the exponent form when the step is far finer than the values ("%.6e"), so that a
    // label never shows the rounding noise of a tick's computation.
    std::string labelFormat = "%.1f";
    // The power of ten the axis counts in; 0, the values as they are.
    int exponent = 0;
};

// Values shown in units of 10^exponent, and back.
double ToShown(double value, int exponent);
double FromShown(double shown, int exponent);

// The factor an axis's title names for `exponent`: "×1e-17", "×1e38"; empty for 0.
std::string ExponentFactor(int exponent);

// Values whose magnitude lies below kScaledBelow, or whose rounded limits reach
// kScaledFrom, are shown in units of a power of ten.
inline constexpr double kScaledBelow = 1e-3;
inline constexpr double kScaledFrom = 1e6;

// The label format AxisLimits would have for ticks from `min` to `max` (a range given
// elsewhere, such as a zoomed window's).
std::string LabelFormatFor(double min, double max, int tickCount);

// The value of tick `index` of `limits` as the chart computes it (min plus index times
// an equal share of the span).
double TickValue(const AxisLimits& limits, int index);

// The rounded limits that enclose [low, high], in units of the power of ten of the
// values' magnitude when it is below kScaledBelow or the limits reach kScaledFrom (else
// exponent 0). A zero-width range (one value, or a constant curve) is widened by the
// value's order of magnitude, so that it still shows as a line inside the plot. Non-finite
// input gives the default 0..1.
AxisLimits NiceLimits(double low, double high);

// As NiceLimits, but in the units the values are given in, never scaled: a zoomed range
// rounded on the axis that shows it.
AxisLimits RoundedLimits(double low, double high);

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into about five
// intervals, as NiceLimits steps.
double NiceStep(double span);

// The rounded limits that keep a margin of at least kAxisMargin of the span free on both
// sides of [low, high], so that no curve lies on the plot's frame (but a positive low end's
// margin stops at zero); as NiceLimits otherwise.
inline constexpr double kAxisMargin = 0.03;
AxisLimits PaddedLimits(double low, double high);

}  // namespace modal
