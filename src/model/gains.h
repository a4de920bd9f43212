// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/model_state.h"

namespace modal {

// Sets Ke, b2 and b1 of `state` so that the closed loop without dead time has a triple
// pole at -alfa: Ke = alfa^3 * (a2 / Ku), b2 = 3 / alfa^2 - a1 / (Ku * Ke),
// b1 = 3 / alfa - 1 / (Ku * Ke), with the stored single-precision Ke in the last two.
// Reads Ku, a2, a1. Throws FloatingPointFault (alfa = 0, Ku = 0, a2 = 0, or a gain
// beyond single range); gains stored before the fault keep their new values.
void ComputeGains(ModelState& state, float alfa);

}  // namespace modal
