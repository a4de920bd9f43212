// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class QChart;
class QLineSeries;

namespace modal {

// Names the scan chart's curves ("e(alfa)", "max(u)", "u0", "e(alfa) с точной задержкой")
// and shows them in a legend inside a corner of the plot area, over the curves on a
// translucent white ground: the plot area keeps all its room. The corner is the top left
// one unless the degree markers' lines or labels, or the "u0" label, would lie under the
// legend there: then the first of top right, bottom left and bottom right they leave free
// (or the one they cover least). The exact check's curve stays out of the legend until
// ShowExactInLegend shows it.
void AddScanLegend(QChart* chart, const std::array<QLineSeries*, 4>& series);

// Places the legend AddScanLegend made again, as the markers now lie; nothing for another
// chart's legend.
void PlaceScanLegend(QChart* chart);

// Shows the exact check's curve `exact` in the legend or leaves it out.
void ShowExactInLegend(QChart* chart, QLineSeries* exact, bool shown);

}  // namespace modal
