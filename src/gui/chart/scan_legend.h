// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class QChart;
class QLineSeries;

namespace modal {

// Names the scan chart's curves ("e(alfa)", "max(u)", "u0", "e(alfa) с точной задержкой")
// and shows them in a legend inside the plot area's top left corner, over the curves on a
// translucent white ground: the plot area keeps all its room. The exact check's curve
// stays out of the legend until ShowExactInLegend shows it.
void AddScanLegend(QChart* chart, const std::array<QLineSeries*, 4>& series);

// Shows the exact check's curve `exact` in the legend or leaves it out.
void ShowExactInLegend(QChart* chart, QLineSeries* exact, bool shown);

}  // namespace modal
