// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/worst_case_layer.h"

#include <QAbstractAxis>
#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include "gui/chart/gapped_path.h"
#include "presentation/series_colours.h"

namespace modal {
namespace {

// Keeps the points as they were given and maps them to chart positions anew on each paint, so a
// change of axis range needs a repaint and no recalculation of stored paths. Both curves go
// through pathOf, which takes the value to plot as a member pointer and the series whose axes
// place it. Visibility follows the points: addPoint shows the item and clear hides it.
QColor colourOf(SeriesPosition series) {
    const Rgb rgb = SeriesColour(series);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

WorstCaseLayer::WorstCaseLayer(QChart* chart, QLineSeries* error, QLineSeries* control)
    : QGraphicsObject(chart), chart_(chart), error_(error), control_(control) {
    // Over the curves, under the degree markers; hidden without points, so that a chart
    // without a robust scan is drawn (and saved) exactly as before.
    setZValue(900);
    setVisible(false);
    const auto redraw = [this] {
        // The bounding rectangle is the chart's plot area, so a change of that area is a geometry
        // change for the scene and not just a repaint.
        prepareGeometryChange();
        update();
    };
    connect(chart, &QChart::plotAreaChanged, this, redraw);
    // The axes are looked up once, here: both series need theirs attached before the layer is
    // made, or range changes would not redraw the curves.
    for (QLineSeries* series : {error, control}) {
        for (QAbstractAxis* axis : series->attachedAxes()) {
            connect(axis, &QAbstractAxis::visibleChanged, this, redraw);
            if (auto* values = qobject_cast<QValueAxis*>(axis)) {
                connect(values, &QValueAxis::rangeChanged, this, [this] { update(); });
            }
        }
    }
}

void WorstCaseLayer::addPoint(const Point& point) {
    points_.push_back(point);
    setVisible(true);
    update();
}

void WorstCaseLayer::clear() {
    points_.clear();
    setVisible(false);
}

QPainterPath WorstCaseLayer::pathOf(double Point::*value, QLineSeries* series) const {
    return GappedPath(points_, value,
                      [&](QPointF point) { return chart_->mapToPosition(point, series); });
}

QPainterPath WorstCaseLayer::errorPath() const {
    return pathOf(&Point::e, error_);
}

QPainterPath WorstCaseLayer::controlPath() const {
    return pathOf(&Point::uMax, control_);
}

QRectF WorstCaseLayer::boundingRect() const {
    return chart_->plotArea();
}

void WorstCaseLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (points_.empty()) return;
    painter->save();
    // Points outside the shown range map to positions outside the plot area; without the clip a
    // zoomed chart would have the curves running over its axes and labels.
    painter->setClipRect(chart_->plotArea());
    painter->setRenderHint(QPainter::Antialiasing);
    for (const auto& [path, series] : {std::pair{errorPath(), SeriesPosition::Error},
                                       std::pair{controlPath(), SeriesPosition::Control}}) {
        QPen pen(colourOf(series), 1, Qt::DashLine);
        painter->setPen(pen);
        painter->drawPath(path);
    }
    painter->restore();
}

}  // namespace modal
