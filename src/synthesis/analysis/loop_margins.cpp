// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/loop_margins.h"

namespace modal {

OpenLoop OpenLoop::forDegree(const ModelState& params, float alfa) {
    static_cast<void>(params);
    static_cast<void>(alfa);
    return {};
}

std::complex<double> LoopAt(const OpenLoop& loop, double omega) {
    static_cast<void>(loop);
    static_cast<void>(omega);
    return {};
}

double LoopMagnitudeDb(const OpenLoop& loop, double omega) {
    static_cast<void>(loop);
    static_cast<void>(omega);
    return 0;
}

double LoopPhaseDeg(const OpenLoop& loop, double omega) {
    static_cast<void>(loop);
    static_cast<void>(omega);
    return 0;
}

LoopMargins ComputeLoopMargins(const OpenLoop& loop, const MarginSearch& search) {
    static_cast<void>(loop);
    static_cast<void>(search);
    return {};
}

DominantPoles ComputeDominantPoles(const OpenLoop& loop) {
    static_cast<void>(loop);
    return {};
}

}  // namespace modal
