// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/model_parameters.h"

namespace modal {

// The controller gains of one stability degree.
struct Gains {
    float Ke = 0;
    float b2 = 0;
    float b1 = 0;
};

// The gains that give the closed loop without dead time a triple pole at -alfa:
// Ke = alfa^3 * (a2 / Ku), b2 = 3 / alfa^2 - a1 / (Ku * Ke), b1 = 3 / alfa - 1 / (Ku * Ke),
// with the stored single-precision Ke in the last two. Reads Ku, a2, a1. Throws
// FloatingPointFault (alfa = 0, Ku = 0, a2 = 0, or a gain beyond single range).
Gains GainsFor(const ModelParameters& parameters, float alfa);

// GainsFor into a front end's record of the last command's gains, storing Ke, then b2,
// then b1: a fault leaves the gains stored before it at their new values and the others
// at their old ones.
void RecordGains(Gains& record, const ModelParameters& parameters, float alfa);

}  // namespace modal
