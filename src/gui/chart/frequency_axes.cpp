// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/frequency_axes.h"

#include <algorithm>
#include <cmath>

namespace modal {
namespace {

// Rounding both ends outwards adds up to one more interval: at most eight in all.
constexpr int kMostPhaseIntervals = 7;

// A step that reads as an angle: 90° or 180° wherever the span holds two of them, whole
// turns for a long delay's phase, finer angles and then decimal steps inside a zoom.
double phaseStep(double span) {
    if (span > kMostPhaseIntervals * 180)
        return 360 * std::ceil(span / (kMostPhaseIntervals * 360));
    if (span >= 3 * 180) return 180;
    if (span >= 180) return 90;
    for (const double step : {45.0, 30.0, 15.0, 10.0}) {
        if (span / step >= 3) return step;
    }
    return NiceStep(span);
}

// The values of `ladder` (factors within a decade) times the powers of ten from min to max.
std::vector<double> ladderValues(const std::vector<double>& ladder, double min, double max) {
    std::vector<double> values;
    const int first = static_cast<int>(std::floor(std::log10(min)));
    const int last = static_cast<int>(std::ceil(std::log10(max)));
    for (int exponent = first; exponent <= last; ++exponent) {
        for (const double factor : ladder) {
            // The double nearest the decimal it stands for (3 × 0.1 is not 0.3 in binary): the
            // powers of ten used here are exact, and one multiplication or division rounds once.
            const double power = std::pow(10.0, std::abs(exponent));
            const double value = exponent < 0 ? factor / power : factor * power;
            if (value >= min * (1 - 1e-12) && value <= max * (1 + 1e-12)) values.push_back(value);
        }
    }
    return values;
}

bool fits(const std::vector<double>& values, double min, double max, double pixels,
          double labelPixels) {
    if (values.size() < 2) return false;
    const double perDecade = pixels / std::log10(max / min);
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (std::log10(values[i] / values[i - 1]) * perDecade < labelPixels) return false;
    }
    return true;
}

}  // namespace

AxisLimits PhaseLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    if (!(high > low)) {
        low -= 90;
        high += 90;
    }
    const double step = phaseStep(high - low);
    double first = std::floor(low / step);
    double last = std::ceil(high / step);
    if (first * step > low) first -= 1;
    if (last * step < high) last += 1;
    AxisLimits limits;
    limits.min = first * step;
    limits.max = last * step;
    limits.tickCount = static_cast<int>(last - first) + 1;
    limits.labelFormat = LabelFormatFor(limits.min, limits.max, limits.tickCount);
    return limits;
}

std::vector<double> LogAxisLabels(double min, double max, double pixels, double labelPixels) {
    if (!(min > 0) || !(max > min) || !std::isfinite(max) || !(pixels > 0)) return {};
    static const std::vector<std::vector<double>> kLadders{
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 5}, {1}};
    std::vector<double> coarsest;
    for (const auto& ladder : kLadders) {
        std::vector<double> values = ladderValues(ladder, min, max);
        if (fits(values, min, max, pixels, labelPixels)) return values;
        coarsest = std::move(values);
    }
    if (coarsest.size() >= 2) {
        // Decades narrower than a label: every other power of ten, or fewer.
        const double perDecade = pixels / std::log10(max / min);
        const auto every = static_cast<std::size_t>(std::ceil(labelPixels / perDecade));
        std::vector<double> thinned;
        for (std::size_t i = 0; i < coarsest.size(); i += every) thinned.push_back(coarsest[i]);
        return thinned;
    }
    // Inside a zoom narrower than two labels of the ladders: a linear step.
    const AxisLimits linear = RoundedLimits(min, max);
    std::vector<double> values;
    for (int i = 0; i < linear.tickCount; ++i) {
        const double value = TickValue(linear, i);
        if (value >= min && value <= max) values.push_back(value);
    }
    return values;
}

}  // namespace modal
