#include "app/window/scan_chart.h"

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
      right_(right) {}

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
    bottom_.apply();
    left_.apply();
    right_.apply();
    for (BufferedSeries& buffered : series_) buffered.flush();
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
