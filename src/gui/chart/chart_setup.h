// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <array>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace modal {

// The colours the scan gives its curves (the e curve on the left axis, the peak control
// level on the right one), which the axis titles take too.
inline const QColor kErrorCurveColour(0, 0, 255);
inline const QColor kControlCurveColour(0, 128, 0);

// The chart control with its four line series and three axes.
struct ChartParts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    // e, the peak control level, the limit u0 and the exact check's e, in the chart's order
    std::array<QLineSeries*, 4> series{};
    QValueAxis* bottom = nullptr;
    QValueAxis* left = nullptr;
    QValueAxis* right = nullptr;
};

// Builds the chart of e(alfa) and the control level: title, axis titles coloured like
// their curves, a legend inside the plot area (AddScanLegend), one grid (the left axis's), white
// background, four empty line series without point markers or labels (the control level and u0 on
// the right axis). The view is named "Chart1", the series "Series1".. "Series4"; everything is
// owned by `parent`.
ChartParts BuildChart(QWidget* parent);

}  // namespace modal
