// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/chart_readout.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "gui/chart/scan_chart.h"
#include "log/log_line.h"

namespace modal {
namespace {

struct Nearest {
    qsizetype index = -1;
    double distance = 0;
};

// The point of `series` nearest to `position` within `radius` pixels. The points are in
// ascending x, so only those inside the pointer's x band are measured.
Nearest nearestPoint(const BufferedSeries& series, QChart& chart, QPointF position, double radius) {
    Nearest nearest;
    const QList<QPointF>& points = series.points();
    if (points.isEmpty()) return nearest;
    QLineSeries* line = series.series();
    const double left = chart.mapToValue(position - QPointF(radius, 0), line).x();
    const double right = chart.mapToValue(position + QPointF(radius, 0), line).x();
    const auto byX = [](const QPointF& point, double x) { return point.x() < x; };
    auto it = std::lower_bound(points.cbegin(), points.cend(), std::min(left, right), byX);
    for (; it != points.cend() && it->x() <= std::max(left, right); ++it) {
        const QPointF shown = chart.mapToPosition(*it, line);
        const double distance = std::hypot(shown.x() - position.x(), shown.y() - position.y());
        if (distance <= radius && (nearest.index < 0 || distance < nearest.distance)) {
            nearest = {it - points.cbegin(), distance};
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
    if (it == points.cend() || it->x() != x) return std::nullopt;
    return it->y();
}

}  // namespace

std::optional<ScanPointReading> ScanPointNear(const ScanChart& scan, QChart& chart,
                                              QPointF position, double radius) {
    const BufferedSeries& error = scan.series(SeriesPosition::Error);
    const BufferedSeries& control = scan.series(SeriesPosition::Control);
    if (!chart.plotArea().contains(position)) return std::nullopt;
    const Nearest onError = nearestPoint(error, chart, position, radius);
    const Nearest onControl = nearestPoint(control, chart, position, radius);
    double alfa = 0;
    if (onError.index >= 0 && (onControl.index < 0 || onError.distance <= onControl.distance)) {
        alfa = error.points()[onError.index].x();
    } else if (onControl.index >= 0) {
        alfa = control.points()[onControl.index].x();
    } else {
        return std::nullopt;
    }
    const std::optional<double> e = valueAt(error, alfa);
    if (!e) return std::nullopt;
    return ScanPointReading{alfa, *e, valueAt(control, alfa)};
}

QString ReadoutText(const ScanPointReading& reading) {
    std::string text = FormatLogLine("alfa=%.3f  e=%.3f", {reading.alfa, reading.e});
    if (reading.maxU) text += FormatLogLine("  max(u)=%.3f", {*reading.maxU});
    return QString::fromStdString(text);
}

ChartReadout::ChartReadout(QChartView& view, const ScanChart& scan) : view_(view), scan_(scan) {
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
}

std::optional<ScanPointReading> ChartReadout::readingAt(QPoint viewportPosition) const {
    QChart* chart = view_.chart();
    const QPointF inChart = chart->mapFromScene(view_.mapToScene(viewportPosition));
    return ScanPointNear(scan_, *chart, inChart);
}

bool ChartReadout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // A drag draws the zoom's rubber band: no read-out in its way.
        if (move->buttons() == Qt::NoButton) showAt(move->position().toPoint());
    } else if (event->type() == QEvent::Leave) {
        text_.clear();
        QToolTip::hideText();
    }
    return QObject::eventFilter(watched, event);
}

void ChartReadout::showAt(QPoint viewportPosition) {
    const std::optional<ScanPointReading> reading = readingAt(viewportPosition);
    const QString text = reading ? ReadoutText(*reading) : QString();
    if (text == text_) return;
    text_ = text;
    if (text_.isEmpty()) {
        QToolTip::hideText();
    } else {
        QWidget* viewport = view_.viewport();
        QToolTip::showText(viewport->mapToGlobal(viewportPosition), text_, viewport);
    }
}

}  // namespace modal
