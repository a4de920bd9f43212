// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <optional>

class QChart;
class QChartView;

namespace modal {

class ScanChart;

// How near, in pixels, the pointer must come to a plotted point to read it out.
inline constexpr double kReadoutRadius = 6;

// The values of one scanned degree: alfa, e and the peak control level (missing when the
// control curve has no point at this alfa).
struct ScanPointReading {
    double alfa = 0;
    double e = 0;
    std::optional<double> maxU;
};

// The degree whose point on the e curve or on the control curve lies nearest to
// `position` (in the chart's coordinates), within `radius` pixels; nothing when none does.
std::optional<ScanPointReading> ScanPointNear(const ScanChart& scan, QChart& chart,
                                              QPointF position, double radius = kReadoutRadius);

// "alfa=1.600  e=1.897  max(u)=2.048", with "." whatever the locale, like the log.
QString ReadoutText(const ScanPointReading& reading);

// Shows the read-out of the point under the pointer as a tool tip while the pointer moves
// over the chart, and hides it elsewhere.
class ChartReadout : public QObject {
    Q_OBJECT

  public:
    ChartReadout(QChartView& view, const ScanChart& scan);

    // The text shown now; empty when no point is near the pointer.
    const QString& text() const { return text_; }
    // The degree near a point of the view's viewport, as the read-out finds it.
    std::optional<ScanPointReading> readingAt(QPoint viewportPosition) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showAt(QPoint viewportPosition);

    QChartView& view_;
    const ScanChart& scan_;
    QString text_;
};

}  // namespace modal
