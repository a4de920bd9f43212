// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "gui/chart/axis_limits.h"

namespace modal {

// Limits for a phase axis in degrees: both ends and every tick on multiples of a step that
// reads as an angle (90° or 180°, or 360° and its multiples for a long delay's phase; 45°,
// 30°, 15° and then round decimal steps inside a zoom), about four to eight intervals.
AxisLimits PhaseLimits(double low, double high);

// The values a logarithmic axis from `min` to `max` labels, `pixels` wide, when a label
// needs `labelPixels` between its centre and the next one's: the powers of ten, and 2 and 5
// times them where a decade is wide enough, every digit where it is wider still; inside a
// range too narrow for two of those, round decimal steps. Ascending, all within the range.
std::vector<double> LogAxisLabels(double min, double max, double pixels, double labelPixels);

}  // namespace modal
