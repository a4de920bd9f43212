// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_plant.h"

namespace modal {

// Copies the plant's parameters and the controller's gains into one double-precision struct
// without checking them; a negative part is left for PlanExactSteps to refuse.
ExactPlant ExactPlant::of(const ModelParameters& params, const Gains& gains) {
    ExactPlant plant;
    plant.Ku = params.Ku;
    plant.a1 = params.a1;
    plant.a2 = params.a2;
    plant.Ke = gains.Ke;
    plant.b1 = gains.b1;
    plant.b2 = gains.b2;
    plant.part = params.part;
    plant.tfinite = params.tfinite;
    plant.x1 = params.x1;
    return plant;
}

}  // namespace modal
