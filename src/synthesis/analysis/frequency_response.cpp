// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/frequency_response.h"

#include <algorithm>
#include <cmath>

namespace modal {

// Turns an open loop into plot data: log-spaced magnitude and phase samples, plus the crossings
// where the margins are taken. The margins are computed first, because the automatic range is
// built from their frequencies. Points and crossings then use the same magnitude and phase
// functions, so the marks lie on the curve.
FrequencyRange AutomaticFrequencyRange(const OpenLoop& loop, const LoopMargins& margins) {
    std::vector<double> marked;
    if (margins.defined) {
        if (!margins.gainMarginInfinite) marked.push_back(margins.gainFrequency);
        if (margins.phaseMarginDefined) marked.push_back(margins.phaseFrequency);
        if (std::isfinite(margins.sensitivityFrequency))
            marked.push_back(margins.sensitivityFrequency);
    }
    marked.erase(std::remove_if(marked.begin(), marked.end(),
                                [](double w) { return !(w > 0) || !std::isfinite(w); }),
                 marked.end());
    if (marked.empty()) {
        // A dead time of 0.01 centres the range on 100, giving 10 to 1000. The finiteness test
        // covers a dead time so small that its reciprocal overflows.
        const double centre = loop.part > 0 && std::isfinite(1 / loop.part) ? 1 / loop.part : 1;
        return {centre / 10, centre * 10};
    }
    const auto [low, high] = std::minmax_element(marked.begin(), marked.end());
    return {*low / 10, *high * 10};
}

FrequencyResponse SampleFrequencyResponse(const OpenLoop& loop, std::optional<FrequencyRange> range,
                                          int count) {
    FrequencyResponse response;
    response.margins = ComputeLoopMargins(loop);
    response.range = range ? *range : AutomaticFrequencyRange(loop, response.margins);
    const double low = response.range.low, high = response.range.high;
    // The negated comparisons also reject NaN; the result then keeps its margins and range but has
    // no points or crossings.
    if (!(low > 0) || !(high > low) || !std::isfinite(high)) return response;
    // At least two points keep the divisor count - 1 above zero.
    count = std::max(count, 2);
    response.points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The last point takes high itself, since pow may round off it.
        const double w =
            i + 1 == count ? high : low * std::pow(high / low, double(i) / (count - 1));
        response.points.push_back({w, LoopMagnitudeDb(loop, w), LoopPhaseDeg(loop, w)});
    }
    const LoopMargins& m = response.margins;
    const auto mark = [&](CrossingKind kind, double w) {
        if (w >= low && w <= high) {
            response.crossings.push_back(
                {kind, w, LoopMagnitudeDb(loop, w), LoopPhaseDeg(loop, w)});
        }
    };
    if (m.defined) {
        // The names cross over: the phase margin is read at a gain crossing, the gain margin at a
        // phase crossing.
        if (m.phaseMarginDefined) mark(CrossingKind::Gain, m.phaseFrequency);
        if (!m.gainMarginInfinite) mark(CrossingKind::Phase, m.gainFrequency);
        if (std::isfinite(m.sensitivityFrequency))
            mark(CrossingKind::Sensitivity, m.sensitivityFrequency);
    }
    return response;
}

}  // namespace modal
