// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/degree_stability.h"

#include <cmath>
#include <limits>

namespace modal {

DegreeStability StabilityOf(float alfa, const MarginsAndPoles& nominal, const WorstCase& worst) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    DegreeStability stability{double(alfa), RobustSensitivity(nominal), worst.ms, kNone, kNone};
    // The margins of a loop that is unstable with its dead time belong to no working loop:
    // the same test as its Ms, so that the curves end together.
    if (std::isinf(stability.ms)) return stability;
    const LoopMargins& margins = nominal.margins;
    if (margins.phaseMarginDefined) stability.phaseMarginDeg = margins.phaseMarginDeg;
    if (margins.delayKind == DelayMarginKind::Finite) stability.delayMargin = margins.delayMargin;
    return stability;
}

}  // namespace modal
