// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <Qt>

#include "gui/chart/column_thinning.h"

class QChart;
class QValueAxis;

namespace modal {

// A value axis added to `chart` at `alignment`, titled `title` in `titleColour` (the colour
// of the curves it measures), labelled in the shortest exact form ("%g": values range from
// tiny steps to e near 1e13), spanning 0..1 until data arrive.
QValueAxis* MakeValueAxis(QChart* chart, const char* title, const QColor& titleColour,
                          Qt::Alignment alignment);

// The pixel columns of the chart's plot area along `xAxis`, in the device's pixels (those of
// the view that shows the chart; an image has ratio 1). A plot area that starts or ends
// inside a pixel shares that pixel's column with what lies beside it. None before the chart
// is laid out. The x range is in the values' own units (DataValue).
PixelColumns PlotAreaColumns(const QChart& chart, const QValueAxis& xAxis);

}  // namespace modal
