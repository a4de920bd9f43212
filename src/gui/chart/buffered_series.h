// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

#include "gui/chart/column_thinning.h"

class QLineSeries;

namespace modal {

// One chart series whose points are collected in a list of our own and handed to the
// Qt series in one go. QLineSeries::append gets slower as the series grows, so adding
// the points of a long scan one by one would take quadratic time; replace() with the
// whole list at a limited rate does not. The chart gets only the points its pixel columns
// can show (ThinnedPositions), so that a scan of a million degrees draws as fast as one of
// a thousand and looks the same. A series of one point shows it as a marker.
class BufferedSeries {
  public:
    explicit BufferedSeries(QLineSeries* series);

    // Removes every point, from the list and from the chart at once.
    void clear();
    // Adds a point with its own colour. Points stay in ascending order of x: a point
    // whose x is not below the last one is appended, any other goes after the last
    // point whose x is not above its own.
    void add(double x, double y, const QColor& colour);
    // The pixel columns the chart shows the points in; a change thins them afresh at the
    // next flush. Until it is set, every point is shown.
    void setColumns(const PixelColumns& columns);
    // Hands the points to the chart when some were added, or the columns or the units its
    // axes count in (ShownExponent) changed, since the last time; in those units.
    void flush();

    // Every point added, thinned or not, in the values' own units.
    const QList<QPointF>& points() const { return points_; }
    const QList<QColor>& colours() const { return colours_; }
    QLineSeries* series() const { return series_; }

  private:
    QLineSeries* series_;
    QList<QPointF> points_;
    QList<QColor> colours_;
    PixelColumns columns_;
    QPointF shownUnit_{1, 1};  // what (1, 1) was shown as at the last flush
    bool pending_ = false;
};

// The points of `points` that the columns can show, in their order.
QList<QPointF> ThinnedPoints(const QList<QPointF>& points, const PixelColumns& columns);

}  // namespace modal
