// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QChart;
class QLogValueAxis;

namespace modal {

// Labels the logarithmic axis at the bottom of `chart` with the values of LogAxisLabels
// (2 and 5 between the powers of ten where a decade is wide, round steps inside a zoom)
// in place of the axis's own labels, which only ever name powers of ten. The labels are
// text items "LogAxisLabel" of the chart, centred under their values; they follow the
// axis's range and the plot area.
void LabelLogAxis(QChart* chart, QLogValueAxis* axis);

}  // namespace modal
