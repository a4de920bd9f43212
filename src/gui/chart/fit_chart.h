// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "gui/chart/column_thinning.h"
#include "identification/step_record.h"

class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QWidget;

namespace modal {

// The chart of a fit: the recorded output as points, the model's as a line, over time.
struct FitChartParts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QScatterSeries* data = nullptr;
    QLineSeries* model = nullptr;
    QValueAxis* time = nullptr;
    QValueAxis* value = nullptr;
};

// The strip under it: the residuals x − model as points.
struct ResidualStripParts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QScatterSeries* residuals = nullptr;
    QValueAxis* time = nullptr;
    QValueAxis* value = nullptr;
};

// Empty charts owned by `parent`.
FitChartParts BuildFitChart(QWidget* parent);
ResidualStripParts BuildResidualStrip(QWidget* parent);

// Shows the record and the model (`model` at each sample), thinned to `columns` (a few points
// of each pixel column; none thinned when its count is below 1), the axes fitted to them.
void ShowFit(const FitChartParts& parts, const StepRecord& record, std::span<const double> model,
             const PixelColumns& columns);
void ShowResiduals(const ResidualStripParts& parts, const StepRecord& record,
                   std::span<const double> model, const PixelColumns& columns);

// The pixel columns of a chart's plot area across its time axis.
PixelColumns FitChartColumns(const QChart* chart, const QValueAxis* time);

}  // namespace modal
