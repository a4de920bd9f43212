#pragma once

#include <QMetaObject>
#include <array>

#include "app/chart/column_thinning.h"
#include "app/window/buffered_series.h"
#include "app/window/following_axis.h"
#include "synthesis/command_host.h"

class QLineSeries;
class QValueAxis;

namespace modal {

// The three series the scan writes, with the axes they are plotted against: e on the
// bottom and left axes, the control level and its limit on the bottom and right axes.
// Points collect here and reach the chart at flush(), thinned to the pixel columns of the
// plot area; a new width of the plot area or a new range of the bottom axis thins them
// afresh.
class ScanChart {
  public:
    ScanChart(const std::array<QLineSeries*, 3>& series, QValueAxis* bottom, QValueAxis* left,
              QValueAxis* right);
    ~ScanChart();
    // The chart calls back into this object, which therefore stays where it was made.
    ScanChart(const ScanChart&) = delete;
    ScanChart& operator=(const ScanChart&) = delete;

    void clear();
    void addPoint(SeriesPosition position, double x, double y, Rgb colour);
    // Shows the points added since the last flush and widens the axes they leave.
    void flush();
    // The pixel columns of the plot area across the bottom axis's range, as now laid out;
    // a count of 0 while the chart has no plot area yet.
    PixelColumns columns() const;

    const BufferedSeries& series(SeriesPosition position) const;

  private:
    BufferedSeries& buffer(SeriesPosition position);
    FollowingAxis& verticalAxis(SeriesPosition position);

    std::array<BufferedSeries, 3> series_;
    FollowingAxis bottom_;
    FollowingAxis left_;
    FollowingAxis right_;
    bool flushing_ = false;
    std::array<QMetaObject::Connection, 2> refits_;
};

}  // namespace modal
