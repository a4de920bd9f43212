// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/chart/response_chart.h"

class QAreaSeries;

namespace modal {

// The set point and the band around it that a settled x(t) stays in.
inline constexpr double kSetPoint = 1;
inline constexpr double kSettlingBand = 0.05;

// What the response window adds to a response chart to work in: the legend ("x(t)", "u(t)",
// "x(t) с точной задержкой" while that curve is shown), the set point 1 as a thin dashed line
// and a light band of ±5% around it, both against the left axis and left out of the legend.
struct ResponseGuides {
    QLineSeries* setPoint = nullptr;
    QAreaSeries* band = nullptr;
};

// Adds the guides and the legend to a chart BuildResponseChart made. The view is named
// "ResponseChart" as before; the guides are "ResponseSetPoint" and "ResponseBand".
ResponseGuides AddResponseGuides(const ResponseChartParts& parts);

// Stretches the guides over [0, end] of time and widens the left axis, when it does not
// already show them, to hold the band, unless x's own range would then take less than a
// tenth of the axis (a response that never comes near the set point keeps its range, and
// the band lies outside the plot, hidden): call after each ShowResponse.
void ShowResponseGuides(const ResponseChartParts& parts, const ResponseGuides& guides, double end);

// Sets the time axis to [from, to] (seconds, whatever unit the axis counts in), its ticks on
// round times from 0.
void SetResponseTimeRange(const ResponseChartParts& parts, double from, double to);

}  // namespace modal
