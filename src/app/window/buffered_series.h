#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

class QLineSeries;

namespace modal {

// One chart series whose points are collected in a list of our own and handed to the
// Qt series in one go. QLineSeries::append gets slower as the series grows, so adding
// the points of a long scan one by one would take quadratic time; replace() with the
// whole list at a limited rate does not.
class BufferedSeries {
  public:
    explicit BufferedSeries(QLineSeries* series);

    // Removes every point, from the list and from the chart at once.
    void clear();
    // Adds a point with its own colour. Points stay in ascending order of x: a point
    // whose x is not below the last one is appended, any other goes after the last
    // point whose x is not above its own.
    void add(double x, double y, const QColor& colour);
    // Hands the points to the chart when some were added since the last time.
    void flush();

    const QList<QPointF>& points() const { return points_; }
    const QList<QColor>& colours() const { return colours_; }
    QLineSeries* series() const { return series_; }

  private:
    QLineSeries* series_;
    QList<QPointF> points_;
    QList<QColor> colours_;
    bool pending_ = false;
};

}  // namespace modal
