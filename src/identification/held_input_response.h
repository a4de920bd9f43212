// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "identification/step_record.h"

namespace modal {

// The plant a2·x''' + a1·x'' + x' = Ku·u(t − part), as identified.
struct PlantEstimate {
    double Ku = 0;
    double a2 = 0;
    double a1 = 0;
    double part = 0;
};

// The response, per unit of Ku, of the plant at rest to the held input whose changes are
// `changes`, delayed by `part`, at each of `times` (increasing), into `response`. Exact
// for the held input: each stretch between two sample times or delayed changes is solved
// in closed form, whatever the lags (equal, complex, zero). a2 and a1 are taken as at least
// 0, as the model allows no other.
void UnitHeldInputResponse(std::span<const InputChange> changes, std::span<const double> times,
                           double a2, double a1, double part, std::span<double> response);

}  // namespace modal
