// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QXYSeries;

namespace modal {

// How near, in pixels, the pointer must come to a plotted point for the tip to show it.
inline constexpr double kTipReach = 8;

// A point of a curve as the tip reads it: the curve, the point's index in it and the
// point's place in the chart's coordinates.
struct NearPoint {
    const QXYSeries* series = nullptr;
    qsizetype index = -1;
    QPointF shown;
};

// The point of `curves` (each in ascending x, visible ones only) nearest to `position` (in
// the chart's coordinates) within `reach` pixels, inside the plot area; nothing when none is.
std::optional<NearPoint> NearestPoint(QChart& chart, const std::vector<const QXYSeries*>& curves,
                                      QPointF position, double reach = kTipReach);

// What the tip shows for a pointer near a point: its text, and the point it belongs to
// (chart coordinates), beside which it is placed.
struct TipReading {
    QString text;
    QPointF anchor;
};

// A read-out beside the pointer, drawn as a label inside the view: it stays as long as the
// pointer stays within reach of a point, moving to each new point, and goes when the pointer
// leaves every point's reach, leaves the view, or a button is pressed (a drag draws the
// zoom's rubber band). Unlike a tool tip, it has no time limit.
class ChartTip : public QObject {
    Q_OBJECT

  public:
    // Finds the reading near a point of the chart (chart coordinates); nothing there.
    using Finder = std::function<std::optional<TipReading>(QPointF position)>;

    ChartTip(QChartView& view, Finder finder);

    // The text shown now; empty while hidden.
    QString text() const;
    bool shown() const;
    // The tip's label, a child of the view's viewport.
    const QLabel& label() const { return *label_; }
    // Reads out at a point of the view's viewport, as a pointer move there does.
    void showAt(QPoint viewportPosition);
    void hide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place(QPointF anchorInViewport);

    QChartView& view_;
    Finder finder_;
    QLabel* label_ = nullptr;
};

}  // namespace modal
