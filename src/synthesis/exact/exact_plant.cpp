// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_plant.h"

#include "model/gains.h"

namespace modal {

ExactPlant ExactPlant::forDegree(const ModelState& params, float alfa) {
    ModelState gains = params;
    ComputeGains(gains, alfa);
    ExactPlant plant;
    plant.Ku = gains.Ku;
    plant.a1 = gains.a1;
    plant.a2 = gains.a2;
    plant.Ke = gains.Ke;
    plant.b1 = gains.b1;
    plant.b2 = gains.b2;
    plant.part = gains.part;
    plant.tfinite = gains.tfinite;
    plant.x1 = gains.x1;
    return plant;
}

}  // namespace modal
