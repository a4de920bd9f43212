// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsObject>
#include <QPainterPath>
#include <vector>

class QChart;
class QLineSeries;

namespace modal {

// The worst case over the plant's corners of each plotted degree of a robust scan, drawn as
// two dashed curves over the scan chart: the worst e against e's axis in e's colour, the
// worst peak control against the control axis in its colour. A worst value that is infinite
// (an abandoned corner) leaves a gap. The curves follow the axes and the plot area as the
// series do, clipped to the plot area; without points the layer draws nothing. A child item
// of the chart, deleted with it.
class WorstCaseLayer : public QGraphicsObject {
    Q_OBJECT

  public:
    // `error` and `control` give the axes of the two curves.
    WorstCaseLayer(QChart* chart, QLineSeries* error, QLineSeries* control);

    struct Point {
        double alfa = 0;
        double e = 0;
        double uMax = 0;
    };
    void addPoint(const Point& point);
    void clear();
    const std::vector<Point>& points() const { return points_; }

    // The two curves as drawn now, in the chart's coordinates (empty without points).
    QPainterPath errorPath() const;
    QPainterPath controlPath() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    QPainterPath pathOf(double Point::*value, QLineSeries* series) const;

    QChart* chart_;
    QLineSeries* error_;
    QLineSeries* control_;
    std::vector<Point> points_;
};

}  // namespace modal
