// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "synthesis/scan_series.h"

namespace modal {

// The points of one scan series kept for a picture drawn after the scan, in memory that
// does not grow with the number of degrees. Up to `keepAll` points are kept as they come,
// so that the picture of any ordinary scan is drawn from every point. Beyond, x is cut into
// equal buckets from the first point's x, and each bucket keeps only its first, lowest,
// highest and last point, which is what a picture's pixel columns keep of it; when the
// buckets fill up, their width doubles, so that two old buckets make one new one. With at
// least `buckets / 2` buckets across the points' x, a picture of up to `buckets / 4`
// pixel columns still has several buckets in each. The x range and the y extremes are
// those of all the points.
class BoundedSeries {
  public:
    static constexpr std::size_t kKeepAll = std::size_t{1} << 20;
    static constexpr std::size_t kBuckets = std::size_t{1} << 16;

    explicit BoundedSeries(std::size_t keepAll = kKeepAll, std::size_t buckets = kBuckets);

    // Points come in the order of x, as a scan's degrees do.
    void add(const PlotPoint& point);
    void clear();

    const std::vector<PlotPoint>& points() const { return points_; }
    // The buckets: from the first point's x, this wide; 0 while every point is kept.
    double bucketOrigin() const { return origin_; }
    double bucketWidth() const { return thinning_ ? width_ : 0; }
    std::vector<PlotPoint> take();

  private:
    double bucketOf(double x) const;
    // Keeps, of each bucket of the current width, its first, lowest, highest and last point.
    void thinAll();
    // The current bucket's points, from bucketStart_, thinned the same way.
    void thinLastBucket();

    std::size_t keepAll_;
    std::size_t buckets_;
    std::vector<PlotPoint> points_;
    bool thinning_ = false;
    double origin_ = 0;
    double width_ = 0;
    std::size_t bucketStart_ = 0;  // where the last bucket's points begin in points_
};

}  // namespace modal
