// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

#include "gui/chart/response_chart.h"

class QScatterSeries;

namespace modal {

// Where a mark's label stands from its point.
enum class StepFigureSide { Above, BelowRight };

// A point of x(t) the response chart marks (a step figure's), with its label (none when
// empty).
struct StepFigureMark {
    double t = 0;
    double x = 0;
    QString label;
    StepFigureSide side = StepFigureSide::BelowRight;
};

// The marks' points, against the time and left axes, out of the legend, drawn over the
// curves; their labels are text items "StepFigureLabel" of the chart beside them.
struct StepFigureMarks {
    QScatterSeries* points = nullptr;  // "StepFigureMarks"
};

StepFigureMarks AddStepFigureMarks(const ResponseChartParts& parts);

// Shows `marks` (none: clears them). Call after the axes have their units (ShowResponse):
// the points take the units the left axis counts in. Each label stays beside its point as
// the axes and the plot area change, inside the plot, hidden while its point is out of
// sight.
void ShowStepFigureMarks(const ResponseChartParts& parts, const StepFigureMarks& figures,
                         const std::vector<StepFigureMark>& marks);

}  // namespace modal
