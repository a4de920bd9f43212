// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gains.h"

#include "model/extended.h"

namespace modal {

// The order of operations is fixed: b2 and b1 use Ke as stored in single precision,
// and alfa^3 is the extended product (alfa * alfa) * alfa, as the power function
// computes it for an integral exponent.
void RecordGains(Gains& record, const ModelParameters& parameters, float alfa) {
    const Extended cube = Extended(alfa) * alfa * alfa;
    const Extended ratio = Divide(parameters.a2, parameters.Ku);
    record.Ke = StoreSingle(cube * ratio);

    const Extended square = Extended(alfa) * alfa;
    const Extended p = Divide(3.0L, square);
    const Extended r = Divide(parameters.a1, Extended(parameters.Ku) * record.Ke);
    record.b2 = StoreSingle(p - r);

    const Extended m = Divide(1.0L, Extended(parameters.Ku) * record.Ke);
    const Extended n = Divide(3.0L, alfa);
    record.b1 = StoreSingle(n - m);
}

Gains GainsFor(const ModelParameters& parameters, float alfa) {
    Gains gains;
    RecordGains(gains, parameters, alfa);
    return gains;
}

}  // namespace modal
