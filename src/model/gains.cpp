// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gains.h"

#include "model/extended.h"

namespace modal {

// The order of operations is fixed: b2 and b1 use Ke as stored in single precision,
// and alfa^3 is the extended product (alfa * alfa) * alfa, as the power function
// computes it for an integral exponent.
void ComputeGains(ModelState& state, float alfa) {
    const Extended cube = Extended(alfa) * alfa * alfa;
    const Extended ratio = Divide(state.a2, state.Ku);
    state.Ke = StoreSingle(cube * ratio);

    const Extended square = Extended(alfa) * alfa;
    const Extended p = Divide(3.0L, square);
    const Extended r = Divide(state.a1, Extended(state.Ku) * state.Ke);
    state.b2 = StoreSingle(p - r);

    const Extended m = Divide(1.0L, Extended(state.Ku) * state.Ke);
    const Extended n = Divide(3.0L, alfa);
    state.b1 = StoreSingle(n - m);
}

}  // namespace modal
