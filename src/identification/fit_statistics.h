// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include "identification/fit_residuals.h"
#include "identification/plant_fit.h"

namespace modal::fit {

// Half widths of the 95% intervals of Ku, a2, a1 and part at `parameters`, whose sum of
// squares is `squares`, the rest level being the mean of `restSamples` samples.
std::array<double, 4> IntervalHalfWidths(const FitSamples& samples, const RecordScale& scale,
                                         const Vector& parameters, double squares,
                                         std::size_t restSamples, std::size_t& evaluations);

// The fitted model at every sample, the residuals' root mean square and the match.
void DescribeFit(const StepRecord& record, const FitSamples& samples, PlantFit& fit);

}  // namespace modal::fit
