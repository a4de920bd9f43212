// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

class QChart;
class QChartView;

namespace modal {

class ChartTip;
class ScanChart;

// How near, in pixels, the pointer must come to a plotted point to read it out.
inline constexpr double kReadoutRadius = 6;

// The values of one scanned degree: alfa, e, the peak control level (missing when the
// control curve has no point at this alfa) and the exact check's e (missing without a
// completed check of this alfa); `shown` is where the point read lies in the chart.
struct ScanPointReading {
    double alfa = 0;
    double e = 0;
    std::optional<double> maxU;
    std::optional<double> exactE;
    QPointF shown;
};

// The degree whose point on the e curve, the control curve or the exact check's curve lies
// nearest to `position` (in the chart's coordinates), within `radius` pixels; nothing when
// none does.
std::optional<ScanPointReading> ScanPointNear(const ScanChart& scan, QChart& chart,
                                              QPointF position, double radius = kReadoutRadius);

// "alfa=1.600  e=1.897  max(u)=2.048", with "." whatever the locale, like the log; a second
// line "с точной задержкой: e=1.901" for a degree with a completed exact check.
QString ReadoutText(const ScanPointReading& reading);

// Shows the read-out of the point under the pointer in a tip beside it (ChartTip): it stays
// while the pointer stays within reach of a point, follows it from point to point, and goes
// when the pointer leaves the points or the chart, or a button is pressed.
class ChartReadout {
  public:
    ChartReadout(QChartView& view, const ScanChart& scan);
    ~ChartReadout();
    ChartReadout(const ChartReadout&) = delete;
    ChartReadout& operator=(const ChartReadout&) = delete;

    // The text shown now; empty when no point is near the pointer.
    QString text() const;
    const ChartTip& tip() const { return *tip_; }
    // The degree near a point of the view's viewport, as the read-out finds it.
    std::optional<ScanPointReading> readingAt(QPoint viewportPosition) const;

  private:
    QChartView& view_;
    const ScanChart& scan_;
    std::unique_ptr<ChartTip> tip_;
};

}  // namespace modal
