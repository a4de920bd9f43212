// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "gui/chart/column_thinning.h"
#include "synthesis/exact/exact_delay.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace modal {

struct Response;

// The chart of one degree's step response: x(t) against the left axis, the controller
// output u(t) against the right one, both over the time axis at the bottom.
struct ResponseChartParts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QLineSeries* x = nullptr;
    QLineSeries* u = nullptr;
    // The exact dead-time check's x(t), dashed in x's colour against the left axis; in the
    // chart only while it has samples to show, so that a chart without it is drawn as before.
    QLineSeries* xExact = nullptr;
    QValueAxis* time = nullptr;
    QValueAxis* left = nullptr;
    QValueAxis* right = nullptr;
};

// Builds the empty chart: no legend, white background, x(t) in blue and u(t) in green
// without point markers, axis titles "x(t)", "u(t)" coloured like their curves and
// "t, сек" at the bottom. The view is named "ResponseChart", the series "ResponseX" and
// "ResponseU" (and "ResponseXExact", not yet in the chart); everything is owned by `parent`.
ResponseChartParts BuildResponseChart(QWidget* parent);

// Replaces the series' points with the response's rows, thinned to `pixelColumns` columns
// across the time range (below 1: every row), fits the axes to the values and titles the
// chart "Переходный процесс при alfa=…" with the degree to three decimals.
void ShowResponse(const ResponseChartParts& parts, const Response& response, float alfa,
                  int pixelColumns);

// The same, thinned to `columns` (see ResponseChartColumns).
void ShowResponse(const ResponseChartParts& parts, const Response& response, float alfa,
                  const PixelColumns& columns);

// Either of the above with the exact check's samples at the response's rows (one per row;
// those not reached are left out) as a dashed x(t), which the left axis fits too. Without
// samples the exact curve leaves the chart.
void ShowResponse(const ResponseChartParts& parts, const Response& response,
                  std::span<const ExactSample> exact, float alfa, int pixelColumns);
void ShowResponse(const ResponseChartParts& parts, const Response& response,
                  std::span<const ExactSample> exact, float alfa, const PixelColumns& columns);

// The device's pixel columns of the plot area as now laid out, across the time axis's range:
// a plot area that starts or ends inside a pixel shares that pixel's column with what lies
// beside it, so that the thinned curves draw the pixels all the rows draw. A count of 0
// while the chart has no plot area yet.
PixelColumns ResponseChartColumns(const ResponseChartParts& parts);

}  // namespace modal
