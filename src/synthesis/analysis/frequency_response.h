// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "synthesis/analysis/loop_margins.h"

namespace modal {

// One point of the loop's frequency response.
struct FrequencyPoint {
    double omega = 0;        // rad/s
    double magnitudeDb = 0;  // 20 log10 |L(jw)|
    double phaseDeg = 0;     // continuous, -90 as w -> 0
};

// A frequency range, rad/s, 0 < low < high.
struct FrequencyRange {
    double low = 0;
    double high = 0;
};

// A crossing to mark on the plot, with the margin it stands for.
enum class CrossingKind {
    Gain,         // |L| = 1 where the phase margin (and the delay margin) is taken
    Phase,        // phase -180 - k 360 where the gain margin is taken
    Sensitivity,  // where 1/|1 + L| peaks (Ms)
};

struct MarkedCrossing {
    CrossingKind kind = CrossingKind::Gain;
    double omega = 0;
    double magnitudeDb = 0;
    double phaseDeg = 0;
};

struct FrequencyResponse {
    FrequencyRange range;
    std::vector<FrequencyPoint> points;     // log-spaced over the range, both ends included
    std::vector<MarkedCrossing> crossings;  // those of `margins` that lie in the range
    LoopMargins margins;
};

// The range shown when none is given: from a decade below the lowest marked crossing to a
// decade above the highest (a decade around w = 1/part or 1 when there is none).
FrequencyRange AutomaticFrequencyRange(const OpenLoop& loop, const LoopMargins& margins);

// L(jw) sampled at `count` (>= 2) log-spaced points over `range` (the automatic one when
// absent), with the margins and the crossings to mark. The phase is continuous over the
// points as well as between them.
FrequencyResponse SampleFrequencyResponse(const OpenLoop& loop,
                                          std::optional<FrequencyRange> range = std::nullopt,
                                          int count = 600);

}  // namespace modal
