// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/scan_chart.h"

#include "gui/chart/chart_geometry.h"
#include "gui/chart/scan_legend.h"
#include "gui/chart/value_axis_fit.h"
#include "presentation/series_colours.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineSeries>
#include <QPen>
#include <QScopedValueRollback>
#include <QValueAxis>
#include <cmath>
#include <stdexcept>

namespace modal {
namespace {

std::size_t indexOf(SeriesPosition position) {
    const int index = static_cast<int>(position);
    if (index < 0 || index > 3) throw std::out_of_range("no scan series at this position");
    return static_cast<std::size_t>(index);
}

}  // namespace

ScanChart::ScanChart(const std::array<QLineSeries*, 4>& series, QValueAxis* bottom,
                     QValueAxis* left, QValueAxis* right)
    : series_{BufferedSeries(series[0]), BufferedSeries(series[1]), BufferedSeries(series[2]),
              BufferedSeries(series[3])},
      bottom_(bottom),
      left_(left),
      right_(right) {
    // The shown points depend on the plot area's width and the x range; either changes
    // outside flush() too (a resized window, a layout that makes room for longer labels,
    // a zoom).
    const auto refit = [this] {
        if (!settingRanges_) flush();
    };
    const auto zoom = [this](QValueAxis* axis) {
        if (settingRanges_) return;
        holdAxes();
        // A rubber band's edges fall anywhere: rounded outwards, the ticks read cleanly.
        const QScopedValueRollback<bool> ours(settingRanges_, true);
        RoundShownRange(axis);
    };
    refits_[0] = QObject::connect(bottom, &QValueAxis::rangeChanged, bottom, [=] {
        zoom(bottom);
        refit();
    });
    refits_[1] = QObject::connect(left, &QValueAxis::rangeChanged, left, [=] { zoom(left); });
    refits_[2] = QObject::connect(right, &QValueAxis::rangeChanged, right, [=] { zoom(right); });
    if (QChart* chart = series[0]->chart()) {
        refits_[3] = QObject::connect(chart, &QChart::plotAreaChanged, chart, refit);
        markers_ = new ChartMarkerLayer(chart, series[0], series[2]);
        worst_ = new WorstCaseLayer(chart, series[0], series[1]);
    }
}

ScanChart::ScanChart(const ChartParts& parts)
    : ScanChart(parts.series, parts.bottom, parts.left, parts.right) {}

ScanChart::~ScanChart() {
    for (const QMetaObject::Connection& refit : refits_) QObject::disconnect(refit);
    // The chart may go first (it owns the layer) or last.
    delete markers_.data();
    delete worst_.data();
}

void ScanChart::clear() {
    for (BufferedSeries& buffered : series_) buffered.clear();
    bottom_.reset();
    left_.reset();
    right_.reset();
    if (markers_) markers_->clearMarkers();
    if (worst_) worst_->clear();
}

void ScanChart::addWorstCase(double alfa, double e, double uMax) {
    if (worst_) worst_->addPoint({alfa, e, uMax});
}

void ScanChart::setSummary(const ScanSummary& summary) {
    if (markers_) markers_->setMarkers(SummaryMarkers(summary));
}

void ScanChart::showAll() {
    {
        const QScopedValueRollback<bool> ours(settingRanges_, true);
        bottom_.restore();
        left_.restore();
        right_.restore();
    }
    flush();
}

void ScanChart::holdAxes() {
    bottom_.hold();
    left_.hold();
    right_.hold();
}

void ScanChart::addPoint(SeriesPosition position, double x, double y) {
    const Rgb colour = SeriesColour(position);
    buffer(position).add(x, y, QColor(colour.red, colour.green, colour.blue));
    bottom_.include(x);
    verticalAxis(position).include(y);
}

void ScanChart::flush() {
    const QScopedValueRollback<bool> ours(settingRanges_, true);
    bottom_.apply();
    left_.apply();
    right_.apply();
    const PixelColumns shown = columns();
    for (BufferedSeries& buffered : series_) {
        buffered.setColumns(shown);
        buffered.flush();
    }
    dashExactCurve();
}

// The exact check's e shares e's colour and axis: its dashes tell it apart. Only while it has
// points, so that a chart of a scan without the check is drawn exactly as before.
void ScanChart::dashExactCurve() {
    const BufferedSeries& exact = series_[indexOf(SeriesPosition::Exact)];
    const Qt::PenStyle style = exact.points().isEmpty() ? Qt::SolidLine : Qt::DashLine;
    if (exact.series()->pen().style() == style) return;
    // The legend names the curve only while it is drawn.
    if (QChart* chart = exact.series()->chart()) {
        ShowExactInLegend(chart, exact.series(), style == Qt::DashLine);
    }
    QPen pen = exact.series()->pen();
    pen.setStyle(style);
    exact.series()->setPen(pen);
}

PixelColumns ScanChart::columns() const {
    const QChart* chart = series_[0].series()->chart();
    if (!chart) return {};
    return PlotAreaColumns(*chart, *bottom_.axis());
}

const BufferedSeries& ScanChart::series(SeriesPosition position) const {
    return series_[indexOf(position)];
}

BufferedSeries& ScanChart::buffer(SeriesPosition position) {
    return series_[indexOf(position)];
}

FollowingAxis& ScanChart::verticalAxis(SeriesPosition position) {
    const bool left = position == SeriesPosition::Error || position == SeriesPosition::Exact;
    return left ? left_ : right_;
}

}  // namespace modal
