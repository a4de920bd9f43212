// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/axis_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

// value * 10^places for any finite value: in steps a double can hold (10^±300), then
// rounded once as scaled() rounds, so that 5e-17 shown in units of 1e-17 gives exactly 5.
double shiftDecimal(double value, int places) {
    for (; places > 300; places -= 300) value *= 1e300;
    for (; places < -300; places += 300) value /= 1e300;
    return scaled(value, places);
}

// The power of ten at or below a positive finite magnitude (log10 may round across one).
int decimalExponent(double magnitude) {
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (shiftDecimal(1, exponent) > magnitude) --exponent;
    if (exponent < 308 && shiftDecimal(1, exponent + 1) <= magnitude) ++exponent;
    return exponent;
}

// The smallest round multiple (1, 2, 2.5, 5 or 10) at or above `fraction` (1 to 10).
double roundMultiple(double fraction) {
    for (const double multiple : {1.0, 2.0, 2.5, 5.0}) {
        if (fraction <= multiple) return multiple;
    }
    return 10;
}

// Labels read plainly below a million when the step or the values themselves reach a
// thousandth (0.0002, 1.00000002); beyond, in the exponent form (1e-09, 2.5e-10).
std::string labelFormat(double factor, int exponent, double magnitude) {
    // A step of 2.5 × 10^k has one decimal more than its power of ten.
    const int extra = factor == 2.5 ? 1 : 0;
    char format[16];
    const int stepExponent = exponent + (factor == 10 ? 1 : 0);
    if (magnitude < 1e6 && (stepExponent >= -4 || magnitude >= 1e-3) && stepExponent >= -15) {
        std::snprintf(format, sizeof format, "%%.%df", std::max(0, extra - stepExponent));
    } else {
        const int leading = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
        std::snprintf(format, sizeof format, "%%.%de",
                      std::clamp(leading - stepExponent + extra, 0, 15));
    }
    return format;
}

// The chart computes each tick from the limits; a zero between them comes out as, say,
// 2.8e-17, which a label would show as "-0.00" or a tiny number. Moving the lower limit by
// a few units in its last place, unseen, makes that tick exactly zero.
void makeZeroTickExact(AxisLimits& limits) {
    if (!(limits.min < 0 && limits.max > 0) || limits.tickCount < 3) return;
    const double share = (limits.max - limits.min) / (limits.tickCount - 1);
    const int zeroIndex = static_cast<int>(std::lround(-limits.min / share));
    if (zeroIndex <= 0 || zeroIndex >= limits.tickCount - 1) return;
    // Lowering the lower limit only: the values stay enclosed.
    AxisLimits tried = limits;
    for (int attempt = 0; attempt < 512; ++attempt) {
        if (TickValue(tried, zeroIndex) == 0) {
            limits = tried;
            return;
        }
        tried.min = std::nextafter(tried.min, -std::numeric_limits<double>::infinity());
    }
}

// Ranges given as they are (a zoom drawn again) may start off the step's grid: 1.25 to 1.65
// in steps of 0.1 needs two decimals, or its labels would read 1.3, 1.4, 1.4, 1.5, 1.6.
// Adds decimals until every tick's label reads back as the tick, to within a thousandth
// of the step.
std::string withDigitsForEveryTick(const std::string& format, const AxisLimits& limits) {
    const double step = (limits.max - limits.min) / (limits.tickCount - 1);
    const char style = format.back();
    int digits = std::atoi(format.c_str() + 2);
    const auto fits = [&](const char* tried) {
        for (int index = 0; index < limits.tickCount; ++index) {
            const double tick = TickValue(limits, index);
            char label[64];
            std::snprintf(label, sizeof label, tried, tick);
            if (!(std::fabs(std::strtod(label, nullptr) - tick) <= step * 1e-3)) return false;
        }
        return true;
    };
    for (; digits <= 15; ++digits) {
        char tried[16];
        std::snprintf(tried, sizeof tried, "%%.%d%c", digits, style);
        if (fits(tried)) return tried;
    }
    return format;
}

}  // namespace

std::string LabelFormatFor(double min, double max, int tickCount) {
    if (tickCount < 2 || !(max > min)) return "%g";
    const double step = (max - min) / (tickCount - 1);
    const int exponent = static_cast<int>(std::floor(std::log10(step)));
    const double mantissa = step / powerOfTen(exponent);
    double factor = 1;
    for (const double multiple : {2.0, 2.5, 5.0, 10.0}) {
        if (std::fabs(mantissa - multiple) < std::fabs(mantissa - factor)) factor = multiple;
    }
    const std::string format =
        labelFormat(factor, exponent, std::max(std::fabs(min), std::fabs(max)));
    return withDigitsForEveryTick(format, AxisLimits{min, max, tickCount, format});
}

double TickValue(const AxisLimits& limits, int index) {
    return limits.min + (index * (limits.max - limits.min) / (limits.tickCount - 1));
}

double ToShown(double value, int exponent) {
    return exponent == 0 ? value : shiftDecimal(value, -exponent);
}

double FromShown(double shown, int exponent) {
    return exponent == 0 ? shown : shiftDecimal(shown, exponent);
}

std::string ExponentFactor(int exponent) {
    if (exponent == 0) return {};
    return "×1e" + std::to_string(exponent);
}

double NiceStep(double span) {
    const double rough = span / kTargetIntervals;
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    return scaled(roundMultiple(rough / powerOfTen(exponent)), exponent);
}

AxisLimits NiceLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    const auto inUnitsOf = [low, high](int exponent) {
        AxisLimits limits = RoundedLimits(ToShown(low, exponent), ToShown(high, exponent));
        limits.exponent = exponent;
        return limits;
    };
    // Tiny values are scaled before they are rounded: their span may be too small for a
    // double to divide into steps at all.
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    if (magnitude > 0 && magnitude < kScaledBelow) return inUnitsOf(decimalExponent(magnitude));
    const AxisLimits plain = RoundedLimits(low, high);
    const double reach = std::max(std::fabs(plain.min), std::fabs(plain.max));
    // (Limits near the top of the double range may even round beyond it.)
    if (!(reach < kScaledFrom)) return inUnitsOf(decimalExponent(magnitude));
    return plain;
}

AxisLimits RoundedLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    if (!(high > low)) {
        const double magnitude =
            low == 0 ? 1.0 : powerOfTen(static_cast<int>(std::floor(std::log10(std::fabs(low)))));
        low -= magnitude;
        high += magnitude;
    }

    const double rough = (high - low) / kTargetIntervals;
    // A span too small for a double to divide (subnormal values) gets the smallest
    // normal step.
    if (!(rough >= std::numeric_limits<double>::min())) {
        return RoundedLimits(std::min(low, -std::numeric_limits<double>::min() * 5),
                             std::max(high, std::numeric_limits<double>::min() * 5));
    }
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double factor = roundMultiple(rough / powerOfTen(exponent));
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
    limits.labelFormat =
        labelFormat(factor, exponent, std::max(std::fabs(limits.min), std::fabs(limits.max)));
    makeZeroTickExact(limits);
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
