// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "synthesis/robust/worst_case.h"
#include "synthesis/analysis/degree_analysis.h"

namespace modal {

// What a robust scan knows of one plotted degree's stability, for drawing against alfa: the
// nominal loop's sensitivity peak, its worst case over the plant's corners, and the nominal
// loop's phase margin (degrees) and delay margin (seconds). Ms and the worst Ms are +inf
// where the loop counts as unstable (RobustSensitivity); a margin is NaN where the nominal
// loop is unstable or the margin has no value, so that a curve leaves a gap there.
struct DegreeStability {
    double alfa = 0;
    double ms = 0;
    double msWorst = 0;
    double phaseMarginDeg = 0;
    double delayMargin = 0;
};

// The stability of the degree `alfa` from what the scan's workers computed for it: the
// nominal loop's margins and poles, and its worst case.
DegreeStability StabilityOf(float alfa, const MarginsAndPoles& nominal, const WorstCase& worst);

}  // namespace modal
