// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "model/model_parameters.h"

namespace modal {

// A tolerance's end: the value lowered (-1) or raised (+1) by its tolerance.
float CornerValue(float value, float tolerancePercent, int sign);

// The corners of the plant of `nominal`: one for each choice of -d or +d of each nonzero
// tolerance of nominal.robust (dKu, da2, da1, dpart; up to 16), each with its Ku, a2, a1 and
// part at that end and the dt they give (part / factor). The order is fixed: the first
// tolerance varies slowest, the lower end first, so the first corner has every value
// lowered. Empty without a tolerance. Throws FloatingPointFault when an end lies beyond
// single precision.
std::vector<ModelParameters> RobustCorners(const ModelParameters& nominal);

}  // namespace modal
