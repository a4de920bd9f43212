// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <array>

#include "gui/chart/buffered_series.h"
#include "gui/chart/chart_markers.h"
#include "gui/chart/chart_setup.h"
#include "gui/chart/column_thinning.h"
#include "gui/chart/following_axis.h"
#include "gui/chart/worst_case_layer.h"
#include "synthesis/scan_series.h"

class QLineSeries;
class QValueAxis;

namespace modal {

// The four series the scan writes, with the axes they are plotted against: e and the exact
// check's e on the bottom and left axes, the control level and its limit on the bottom and
// right axes.
// Points collect here and reach the chart at flush(), thinned to the pixel columns of the
// plot area; a new width of the plot area or a new range of the bottom axis thins them
// afresh. A range set from outside (the view's rubber band zooming in) holds the axes:
// new points no longer widen them until showAll(). Over the curves lie the degree
// markers of the last completed scan and the label of the u0 line (ChartMarkerLayer).
// The exact check's curve is dashed while it has points.
class ScanChart {
  public:
    ScanChart(const std::array<QLineSeries*, 4>& series, QValueAxis* bottom, QValueAxis* left,
              QValueAxis* right);
    // The scan series of a chart that BuildChart made, on its axes.
    explicit ScanChart(const ChartParts& parts);
    ~ScanChart();
    // The chart calls back into this object, which therefore stays where it was made.
    ScanChart(const ScanChart&) = delete;
    ScanChart& operator=(const ScanChart&) = delete;

    // Removes the points and the markers and releases a zoom.
    void clear();
    // Adds a point in its series' colour (SeriesColour).
    void addPoint(SeriesPosition position, double x, double y);
    // Shows the points added since the last flush and widens the axes they leave.
    void flush();
    // The pixel columns of the plot area across the bottom axis's range, as now laid out;
    // a count of 0 while the chart has no plot area yet.
    PixelColumns columns() const;

    // Marks the degrees a completed scan found.
    void setSummary(const ScanSummary& summary);
    // Shows the whole of the data again after a zoom.
    void showAll();
    // A zoomed view holds the axes.
    bool zoomed() const { return bottom_.held(); }
    // Null when the series belonged to no chart at construction.
    const ChartMarkerLayer* markers() const { return markers_; }

    // Adds a degree's worst case over the plant's corners to its dashed curves.
    void addWorstCase(double alfa, double e, double uMax);
    // The worst-case curves; null as markers() is.
    const WorstCaseLayer* worstCase() const { return worst_; }

    const BufferedSeries& series(SeriesPosition position) const;

  private:
    BufferedSeries& buffer(SeriesPosition position);
    FollowingAxis& verticalAxis(SeriesPosition position);
    void holdAxes();
    void dashExactCurve();

    std::array<BufferedSeries, 4> series_;
    FollowingAxis bottom_;
    FollowingAxis left_;
    FollowingAxis right_;
    bool settingRanges_ = false;  // in flush() or showAll(): a range change is our own
    std::array<QMetaObject::Connection, 4> refits_;
    QPointer<ChartMarkerLayer> markers_;
    QPointer<WorstCaseLayer> worst_;
};

}  // namespace modal
