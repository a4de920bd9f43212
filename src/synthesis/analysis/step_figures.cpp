// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/step_figures.h"

namespace modal {

StepFigures ComputeStepFigures(const Response& response) {
    static_cast<void>(response);
    return {};
}

ExactStepFigures ComputeExactStepFigures(const Response& response, const ExactTrajectory& exact) {
    static_cast<void>(response);
    static_cast<void>(exact);
    return {};
}

}  // namespace modal
