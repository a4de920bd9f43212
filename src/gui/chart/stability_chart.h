// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "gui/chart/following_axis.h"
#include "synthesis/robust/degree_stability.h"

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
class QWidget;

namespace modal {

class ChartTip;
class StabilityLayer;

// A degree of the stability chart near a point, and where its point lies in the chart.
struct StabilityReading {
    DegreeStability degree;
    QPointF shown;
};

// "alfa=1.600  Ms=4.490  Ms наихудший=77.123" and, on a second line, the phase and delay
// margins ("запас по фазе 18.03°  по задержке 0.1560 сек"), with "." whatever the locale like
// the log; "бесконечен" for an infinite Ms, "—" for a margin that has no value.
QString StabilityReadoutText(const DegreeStability& degree);

// The chart of a robust scan's stability against alfa: the nominal loop's sensitivity peak
// Ms and its worst case over the plant's corners (dashed, in the same colour) against a
// logarithmic Ms axis on the left, with the limit Msmax as a horizontal line when there is
// one; the phase margin and the delay margin on two axes on the right. A value that is
// infinite or has none (an unstable loop, a margin not defined) leaves a gap in its curve.
// The curves are drawn over the plot area by a layer of their own; the chart's line series
// only name them in the legend and carry the axes. Hovering over a point reads out its
// degree (ChartTip). Owned by the view, which is a child of `parent`.
class StabilityChart {
  public:
    explicit StabilityChart(QWidget* parent);
    ~StabilityChart();
    StabilityChart(const StabilityChart&) = delete;
    StabilityChart& operator=(const StabilityChart&) = delete;

    QChartView* view() const { return view_; }
    QChart* chart() const { return chart_; }

    // Forgets the degrees and the limit.
    void clear();
    // The limit on Ms; 0: none, and no line.
    void setMsmax(double msmax);
    void addDegree(const DegreeStability& degree);
    // Fits the axes to the degrees added and redraws the curves.
    void flush();

    const std::vector<DegreeStability>& degrees() const { return degrees_; }
    double msmax() const { return msmax_; }

    // The curves as drawn now, in the chart's coordinates (empty without points); the limit's
    // line is empty without a limit.
    QPainterPath msPath() const;
    QPainterPath msWorstPath() const;
    QPainterPath phaseMarginPath() const;
    QPainterPath delayMarginPath() const;
    QPainterPath msmaxPath() const;

    // The degree whose point on any curve lies nearest to `position` (the chart's
    // coordinates) within `radius` pixels, inside the plot area.
    std::optional<StabilityReading> degreeNear(QPointF position, double radius) const;
    // The read-out under the pointer.
    ChartTip& tip() const { return *tip_; }

  private:
    friend class StabilityLayer;
    QPainterPath pathOf(double DegreeStability::*value, QLineSeries* series) const;
    void fitSensitivityAxis();
    void showLimitInLegend(bool shown);

    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QLineSeries* ms_ = nullptr;
    QLineSeries* msWorst_ = nullptr;
    QLineSeries* limit_ = nullptr;
    QLineSeries* phase_ = nullptr;
    QLineSeries* delay_ = nullptr;
    QLogValueAxis* msAxis_ = nullptr;
    std::unique_ptr<FollowingAxis> bottom_;
    std::unique_ptr<FollowingAxis> phaseAxis_;
    std::unique_ptr<FollowingAxis> delayAxis_;
    double msHigh_ = 0;  // the largest finite Ms, worst Ms or limit so far
    double msmax_ = 0;
    std::vector<DegreeStability> degrees_;
    StabilityLayer* layer_ = nullptr;  // a child item of the chart
    std::unique_ptr<ChartTip> tip_;
};

}  // namespace modal
