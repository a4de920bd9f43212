// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/model_parameters.h"

namespace modal {

// Refuses, before any run, the setups whose runs could not mean anything: a delay line
// outside 1..10^7 slots, a tfinite or an x1 that is not positive. Throws CommandError.
void RefuseMeaninglessSetup(const ModelParameters& parameters);

}  // namespace modal
