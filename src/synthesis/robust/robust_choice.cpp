// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/robust_choice.h"

namespace modal {

void RobustChoice::add(float alfa, const WorstCase& worst) {
    const bool controlWithin = worst.uMax <= u0_;
    const bool msWithin = msmax_ == 0 || worst.ms <= msmax_;
    // Each limit is recorded once, independently of the other, so one degree can break both.
    if (!controlWithin && !aboveU0_) aboveU0_ = BrokenLimit{alfa, worst.uMax};
    if (!msWithin && !aboveMsmax_) aboveMsmax_ = BrokenLimit{alfa, worst.ms};
    // Until an optimum exists optimumWorst_ means nothing, hence the first test.
    if (controlWithin && msWithin && (!optimum_ || worst.e < optimumWorst_.e)) {
        optimum_ = alfa;
        optimumWorst_ = worst;
    }
}

}  // namespace modal
