/*
 * Routes scan points into three buffered series and keeps the axes and the thinning in step with
 * them. addPoint() only stores a point and notes its coordinates for the two axes it is plotted
 * against; nothing is drawn until flush(). A flush fits the axes, works out the pixel columns from
 * the result and passes both columns and points on. Changes to the bottom range or plot area from
 * outside trigger the same flush.
 */
#include "app/window/scan_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QScopedValueRollback>
#include <QValueAxis>
#include <cmath>
#include <stdexcept>

namespace modal {
namespace {

std::size_t indexOf(SeriesPosition position) {
    const int index = static_cast<int>(position);
    if (index < 0 || index > 2) throw std::out_of_range("no scan series at this position");
    return static_cast<std::size_t>(index);
}

}  // namespace

ScanChart::ScanChart(const std::array<QLineSeries*, 3>& series, QValueAxis* bottom,
                     QValueAxis* left, QValueAxis* right)
    : series_{BufferedSeries(series[0]), BufferedSeries(series[1]), BufferedSeries(series[2])},
      bottom_(bottom),
      left_(left),
      right_(right) {
    // The shown points depend on the plot area's width and the x range; either changes
    // outside flush() too (a resized window, a layout that makes room for longer labels).
    const auto refit = [this] {
        // Fitting the axes inside flush() can itself emit these signals; the flag keeps that from
        // starting a nested flush.
        if (!flushing_) flush();
    };
    refits_[0] = QObject::connect(bottom, &QValueAxis::rangeChanged, bottom, refit);
    if (QChart* chart = series[0]->chart()) {
        refits_[1] = QObject::connect(chart, &QChart::plotAreaChanged, chart, refit);
    }
}

ScanChart::~ScanChart() {
    // The lambdas capture this, while the axis and chart may outlive it. Without a chart the
    // second connection is empty, and disconnecting it does nothing.
    for (const QMetaObject::Connection& refit : refits_) QObject::disconnect(refit);
}

void ScanChart::clear() {
    for (BufferedSeries& buffered : series_) buffered.clear();
    bottom_.reset();
    left_.reset();
    right_.reset();
}

void ScanChart::addPoint(SeriesPosition position, double x, double y, Rgb colour) {
    buffer(position).add(x, y, QColor(colour.red, colour.green, colour.blue));
    bottom_.include(x);
    verticalAxis(position).include(y);
}

void ScanChart::flush() {
    const QScopedValueRollback<bool> inFlush(flushing_, true);
    // The axes come first because columns() reads the bottom axis's range.
    bottom_.apply();
    left_.apply();
    right_.apply();
    const PixelColumns shown = columns();
    for (BufferedSeries& buffered : series_) {
        buffered.setColumns(shown);
        buffered.flush();
    }
}

PixelColumns ScanChart::columns() const {
    const QChart* chart = series_[0].series()->chart();
    if (!chart) return {};
    const QValueAxis* axis = bottom_.axis();
    // Rounded up so that a partly covered pixel counts: a width of 600.2 gives 601 columns.
    return {static_cast<int>(std::ceil(chart->plotArea().width())), axis->min(), axis->max()};
}

const BufferedSeries& ScanChart::series(SeriesPosition position) const {
    return series_[indexOf(position)];
}

BufferedSeries& ScanChart::buffer(SeriesPosition position) {
    return series_[indexOf(position)];
}

FollowingAxis& ScanChart::verticalAxis(SeriesPosition position) {
    return position == SeriesPosition::Error ? left_ : right_;
}

}  // namespace modal
