// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "synthesis/analysis/nyquist_curve.h"

class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QWidget;

namespace modal {

// A point the Nyquist view marks, with its label (none when empty).
struct NyquistMark {
    QPointF point;
    QString label;
};

// What the Nyquist view shows: the curve for w > 0 (with each point's w, for the read-out),
// its marks, the radius of the sensitivity circle around −1 and the first and whole views.
struct NyquistPlot {
    std::vector<NyquistPoint> points;
    std::vector<NyquistMark> marks;
    std::optional<double> sensitivityRadius;
    PlaneBox firstView;
    PlaneBox whole;
};

// The chart of the "Годограф Найквиста" tab: the curve, its mirror for w < 0 dashed, the
// unit circle, the point −1 and the circle of radius 1/Ms around it, over axes of equal
// scale (circles stay round at any size).
struct NyquistChartParts {
    QChartView* view = nullptr;  // "NyquistChart"
    QChart* chart = nullptr;
    QLineSeries* curve = nullptr;              // "NyquistCurve"
    QLineSeries* mirror = nullptr;             // "NyquistMirror"
    QLineSeries* unitCircle = nullptr;         // "NyquistUnitCircle"
    QLineSeries* sensitivityCircle = nullptr;  // "NyquistSensitivityCircle"
    QScatterSeries* minusOne = nullptr;        // "NyquistMinusOne"
    QValueAxis* re = nullptr;
    QValueAxis* im = nullptr;
};

NyquistChartParts BuildNyquistChart(QWidget* parent);

// Shows `plot` in its first view; an empty one clears the chart. Each mark is a point
// series "NyquistMark" with a text item "NyquistMarkLabel" beside it, kept there as the
// view changes.
void ShowNyquist(const NyquistChartParts& parts, const NyquistPlot& plot);

// Shows the rectangle `box` of the plane, widened along one axis to an equal scale for the
// plot area as it is now, with ticks at round steps anchored at 0.
void ShowNyquistBox(const NyquistChartParts& parts, const PlaneBox& box);

// The rectangle the axes show now.
PlaneBox ShownNyquistBox(const NyquistChartParts& parts);

// The point of the curve nearest to `position` (chart coordinates) within `reach` pixels
// inside the plot area: its index in `points`; nothing when none is.
std::optional<std::size_t> NearestNyquistPoint(const NyquistChartParts& parts,
                                               const std::vector<NyquistPoint>& points,
                                               QPointF position, double reach);

// Where the plane's point lies in the chart now, from the axes' ranges and the plot area.
QPointF NyquistPosition(const NyquistChartParts& parts, QPointF value);

}  // namespace modal
