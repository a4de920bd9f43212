// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <cmath>
#include <vector>

namespace modal {

// The polyline through `points` in order, at position(QPointF(point.alfa, value)) on the
// screen, broken where a value is not finite (an abandoned run, an unstable loop, a margin
// that has none): the curves a chart draws over its plot area by hand, where a series would
// join the points across the gap.
template <typename Point, typename Position>
QPainterPath GappedPath(const std::vector<Point>& points, double Point::*value, Position position) {
    QPainterPath path;
    bool drawing = false;
    for (const Point& point : points) {
        const double y = point.*value;
        if (!std::isfinite(y)) {
            drawing = false;
            continue;
        }
        const QPointF at = position(QPointF(point.alfa, y));
        if (drawing) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            drawing = true;
        }
    }
    return path;
}

}  // namespace modal
