// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/chart/axis_limits.h"

class QValueAxis;

namespace modal {

// Shows `limits` on `axis`: its range, its ticks and their label format, all at once.
void ShowLimits(QValueAxis* axis, const AxisLimits& limits);

// Fits `axis` to values from `low` to `high` (PaddedLimits): round ticks, clean labels and
// a margin on both sides, for any finite values, tiny, huge, negative or all alike.
// Non-finite bounds give the plain 0..1.
void FitValueAxis(QValueAxis* axis, double low, double high);

// Rounds the range the axis shows now outwards to round ticks (a zoom's edges fall
// anywhere), keeping the labels clean.
void RoundShownRange(QValueAxis* axis);

}  // namespace modal
