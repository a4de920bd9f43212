// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/chart_readout.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/chart/chart_tip.h"
#include "gui/chart/scan_chart.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"
#include "log/log_line.h"

namespace modal {
namespace {

// Turns a pointer position over the scan chart into the values of the nearest plotted degree and
// into their text. ScanPointNear asks nearestPoint for the closest point of each of its curves,
// keeps the closest of those, and uses its x as the key by which valueAt looks the same degree up
// on the curves. ChartReadout offers this through the callback of its tip and through readingAt.
// Each reading is computed anew from the chart's current points, so the view and the scan chart
// must outlive the read-out.
struct Nearest {
    qsizetype index = -1;
    double distance = 0;
    QPointF shown;
};

// The point of `series` nearest to `position` within `radius` pixels. The points are in
// ascending x, so only those inside the pointer's x band are measured. Every point counts,
// not only those the thinned curve shows.
Nearest nearestPoint(const BufferedSeries& series, QChart& chart, QPointF position, double radius) {
    Nearest nearest;
    const QList<QPointF>& points = series.points();
    if (points.isEmpty()) return nearest;
    QLineSeries* line = series.series();
    // The points hold the values; an axis may count them in a power of ten.
    const double left = DataPoint(*line, chart.mapToValue(position - QPointF(radius, 0), line)).x();
    const double right =
        DataPoint(*line, chart.mapToValue(position + QPointF(radius, 0), line)).x();
    const auto byX = [](const QPointF& point, double x) { return point.x() < x; };
    // The bounds are ordered with min and max because a reversed axis maps the left pixel to the
    // larger x. With the pointer at pixel 100 and a radius of 6, the loop measures the points
    // between pixels 94 and 106.
    auto it = std::lower_bound(points.cbegin(), points.cend(), std::min(left, right), byX);
    for (; it != points.cend() && it->x() <= std::max(left, right); ++it) {
        // Distances are taken in pixels, so that x and y weigh alike whatever the scales of their
        // axes.
        const QPointF shown = chart.mapToPosition(ShownPoint(*line, *it), line);
        const double distance = std::hypot(shown.x() - position.x(), shown.y() - position.y());
        // A point inside the x band can still be out of reach: offsets of 5 and 5 pixels give
        // about 7.07, beyond a radius of 6. The strict comparison keeps the earlier of two equally
        // near points.
        if (distance <= radius && (nearest.index < 0 || distance < nearest.distance)) {
            nearest = {it - points.cbegin(), distance, shown};
        }
    }
    return nearest;
}

// The y of the point of `series` at exactly `x`.
std::optional<double> valueAt(const BufferedSeries& series, double x) {
    const QList<QPointF>& points = series.points();
    const auto it =
        std::lower_bound(points.cbegin(), points.cend(), x,
                         [](const QPointF& point, double value) { return point.x() < value; });
    // The search may stop at a larger x or at the end; both mean that this curve has no point
    // here. The match has no tolerance, so curves pair up only where they hold the identical x.
    if (it == points.cend() || it->x() != x) return std::nullopt;
    return it->y();
}

}  // namespace

std::optional<ScanPointReading> ScanPointNear(const ScanChart& scan, QChart& chart,
                                              QPointF position, double radius) {
    if (!chart.plotArea().contains(position)) return std::nullopt;
    const BufferedSeries& error = scan.series(SeriesPosition::Error);
    const BufferedSeries& control = scan.series(SeriesPosition::Control);
    const BufferedSeries& exact = scan.series(SeriesPosition::Exact);
    // On a tie the e curve wins, then the control level.
    const std::array<const BufferedSeries*, 3> curves = {&error, &control, &exact};
    const BufferedSeries* nearestCurve = nullptr;
    Nearest nearest;
    for (const BufferedSeries* curve : curves) {
        const Nearest onCurve = nearestPoint(*curve, chart, position, radius);
        // A curve with nothing in reach returns index -1 and distance 0; without the index test
        // that 0 would beat every real point.
        if (onCurve.index >= 0 && (!nearestCurve || onCurve.distance < nearest.distance)) {
            nearest = onCurve;
            nearestCurve = curve;
        }
    }
    if (!nearestCurve) return std::nullopt;
    const double alfa = nearestCurve->points()[nearest.index].x();
    const std::optional<double> e = valueAt(error, alfa);
    // A reading cannot do without e, even when the nearest point lies on another curve; the other
    // two values may be missing.
    if (!e) return std::nullopt;
    return ScanPointReading{alfa, *e, valueAt(control, alfa), valueAt(exact, alfa), nearest.shown};
}

QString ReadoutText(const ScanPointReading& reading) {
    std::string text = FormatLogLine("alfa=%.3f  e=%.3f", {reading.alfa, reading.e});
    // A missing value drops its whole field: alfa 1.6 and e 1.897 alone give "alfa=1.600
    // e=1.897".
    if (reading.maxU) text += FormatLogLine("  max(u)=%.3f", {*reading.maxU});
    if (reading.exactE) text += FormatLogLine(kScanExactReadout, {*reading.exactE});
    return QString::fromStdString(text);
}

ChartReadout::ChartReadout(QChartView& view, const ScanChart& scan) : view_(view), scan_(scan) {
    tip_ = std::make_unique<ChartTip>(view, [this](QPointF position) -> std::optional<TipReading> {
        const std::optional<ScanPointReading> reading =
            ScanPointNear(scan_, *view_.chart(), position);
        if (!reading) return std::nullopt;
        return TipReading{ReadoutText(*reading), reading->shown};
    });
}

// Defined here because the header only declares ChartTip, and deleting it through the unique_ptr
// needs the complete type.
ChartReadout::~ChartReadout() = default;

QString ChartReadout::text() const {
    return tip_->text();
}

std::optional<ScanPointReading> ChartReadout::readingAt(QPoint viewportPosition) const {
    QChart* chart = view_.chart();
    const QPointF inChart = chart->mapFromScene(view_.mapToScene(viewportPosition));
    return ScanPointNear(scan_, *chart, inChart);
}

}  // namespace modal
