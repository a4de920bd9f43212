// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

#include "gui/chart/column_thinning.h"
#include "gui/chart/response_chart.h"
#include "model/response.h"

class QLineSeries;

namespace modal {

// The step responses of the plant's corners, drawn as a bundle of thin grey x(t) behind the
// nominal x(t) and u(t), out of the legend, each thinned to `columns` as the nominal curve
// is, in the units the left axis counts in. `bundle` holds the bundle's series (owned by the
// chart): one per corner after the call, none without corners, so that a chart without them
// is drawn as before. Call after the nominal curves are drawn.
void ShowResponseBundle(const ResponseChartParts& parts, std::vector<QLineSeries*>& bundle,
                        std::span<const Response> corners, const PixelColumns& columns);

}  // namespace modal
