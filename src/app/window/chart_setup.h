#pragma once

#include <array>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace modal {

// The chart control with its four line series and three axes.
struct ChartParts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    std::array<QLineSeries*, 4> series{};  // Series1..Series4, in the chart's order
    QValueAxis* bottom = nullptr;
    QValueAxis* left = nullptr;
    QValueAxis* right = nullptr;
};

// Builds the chart of e(alfa) and the control level: title, axis titles, no legend,
// white background, four empty line series without point markers or labels (Series2
// and Series3 on the right axis). The view is named "Chart1", the series "Series1"..
// "Series4"; everything is owned by `parent`.
ChartParts BuildChart(QWidget* parent);

}  // namespace modal
