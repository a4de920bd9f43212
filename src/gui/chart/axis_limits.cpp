// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/axis_limits.h"

#include <algorithm>
#include <cmath>

namespace modal {
namespace {

// About this many intervals between the limits; the rounding adds up to two more.
constexpr double kTargetIntervals = 5;

// A power of ten that is exact as a double for the small exponents axis steps use.
double powerOfTen(int exponent) {
    return std::pow(10.0, exponent);
}

// multiple * 10^exponent, rounded once, so that 3 and -1 give exactly the double of 0.3.
double scaled(double multiple, int exponent) {
    return exponent < 0 ? multiple / powerOfTen(-exponent) : multiple * powerOfTen(exponent);
}

}  // namespace

double NiceStep(double span) {
    const double rough = span / kTargetIntervals;
    const double power = powerOfTen(static_cast<int>(std::floor(std::log10(rough))));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough) return multiple * power;
    }
    return 10 * power;
}

AxisLimits NiceLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    if (!(high > low)) {
        const double magnitude =
            low == 0 ? 1.0 : powerOfTen(static_cast<int>(std::floor(std::log10(std::fabs(low)))));
        low -= magnitude;
        high += magnitude;
    }

    const double rough = (high - low) / kTargetIntervals;
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double fraction = rough / powerOfTen(exponent);
    const double factor = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    const double step = scaled(factor, exponent);

    double first = std::floor(low / step);
    double last = std::ceil(high / step);
    // The quotients are rounded: make sure the limits really enclose the values, or the
    // axis would be refitted at every update.
    if (scaled(first * factor, exponent) > low) first -= 1;
    if (scaled(last * factor, exponent) < high) last += 1;
    AxisLimits limits;
    limits.min = scaled(first * factor, exponent);
    limits.max = scaled(last * factor, exponent);
    limits.tickCount = static_cast<int>(last - first) + 1;
    return limits;
}

AxisLimits PaddedLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    const double margin = (high - low) * kAxisMargin;
    // A span near the top of the double range would overflow with its margin; such a
    // range has no room for one anyway.
    if (!std::isfinite(low - margin) || !std::isfinite(high + margin)) return NiceLimits(low, high);
    // A curve of positive values (e, the peak control level) keeps its axis at zero rather
    // than showing negative values it never takes; it still stays off the frame.
    const double bottom = low > 0 && low - margin < 0 ? 0 : low - margin;
    return NiceLimits(bottom, high + margin);
}

}  // namespace modal
