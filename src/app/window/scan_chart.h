#pragma once

#include <array>

#include "app/window/buffered_series.h"
#include "app/window/following_axis.h"
#include "synthesis/command_host.h"

class QLineSeries;
class QValueAxis;

namespace modal {

// The three series the scan writes, with the axes they are plotted against: e on the
// bottom and left axes, the control level and its limit on the bottom and right axes.
// Points collect here and reach the chart at flush().
class ScanChart {
  public:
    ScanChart(const std::array<QLineSeries*, 3>& series, QValueAxis* bottom, QValueAxis* left,
              QValueAxis* right);

    void clear();
    void addPoint(SeriesPosition position, double x, double y, Rgb colour);
    // Shows the points added since the last flush and widens the axes they leave.
    void flush();

    const BufferedSeries& series(SeriesPosition position) const;

  private:
    BufferedSeries& buffer(SeriesPosition position);
    FollowingAxis& verticalAxis(SeriesPosition position);

    std::array<BufferedSeries, 3> series_;
    FollowingAxis bottom_;
    FollowingAxis left_;
    FollowingAxis right_;
};

}  // namespace modal
