// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/buffered_series.h"

#include <QLineSeries>
#include <QPen>
#include <algorithm>

#include "gui/chart/value_axis_fit.h"

namespace modal {

QList<QPointF> ThinnedPoints(const QList<QPointF>& points, const PixelColumns& columns) {
    const std::vector<std::size_t> kept = ThinnedPositions(
        std::span<const QPointF>(points.constData(), static_cast<std::size_t>(points.size())),
        columns, [](const QPointF& point) { return point.x(); },
        [](const QPointF& point) { return point.y(); });
    if (kept.size() == static_cast<std::size_t>(points.size())) return points;
    QList<QPointF> thinned;
    thinned.reserve(static_cast<qsizetype>(kept.size()));
    for (std::size_t position : kept) thinned.append(points[static_cast<qsizetype>(position)]);
    return thinned;
}

BufferedSeries::BufferedSeries(QLineSeries* series) : series_(series) {}

void BufferedSeries::clear() {
    points_.clear();
    colours_.clear();
    pending_ = false;
    series_->clear();
    series_->setPointsVisible(false);
}

void BufferedSeries::add(double x, double y, const QColor& colour) {
    qsizetype index = points_.size();
    if (!points_.isEmpty() && x < points_.back().x()) {
        const auto after =
            std::upper_bound(points_.cbegin(), points_.cend(), x,
                             [](double value, const QPointF& point) { return value < point.x(); });
        index = after - points_.cbegin();
    }
    points_.insert(index, QPointF(x, y));
    colours_.insert(index, colour);
    pending_ = true;
}

void BufferedSeries::setColumns(const PixelColumns& columns) {
    if (columns == columns_) return;
    columns_ = columns;
    if (!points_.isEmpty()) pending_ = true;
}

void BufferedSeries::flush() {
    // Axes that now count in other units (a curve grown from tiny values) show the points
    // anew.
    const QPointF unit = ShownPoint(*series_, QPointF(1, 1));
    if (unit != shownUnit_) {
        shownUnit_ = unit;
        if (!points_.isEmpty()) pending_ = true;
    }
    if (!pending_) return;
    pending_ = false;
    series_->replace(ShownPoints(*series_, ThinnedPoints(points_, columns_)));
    // A single point draws no line: a marker shows it.
    const bool lonePoint = points_.size() == 1;
    if (series_->pointsVisible() != lonePoint) series_->setPointsVisible(lonePoint);
    // A line series draws with one pen. Each segment takes the colour of its later
    // point, and the scan gives all points of a series the same colour, so the pen
    // takes the colour of the last point.
    const QColor& colour = colours_.back();
    if (series_->pen().color() != colour) {
        QPen pen = series_->pen();
        pen.setColor(colour);
        series_->setPen(pen);
    }
}

}  // namespace modal
