// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/model_parameters.h"

namespace modal {

// Refuses, before any run, the setups whose runs could not mean anything: a delay line
// outside 1..10^7 slots, a tfinite or an x1 that is not positive, a negative Msmax, and a
// tolerance of the Robust section below 0 or of 100 (percent) or more. Throws CommandError.
void RefuseMeaninglessSetup(const ModelParameters& parameters);

}  // namespace modal
