// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/bounded_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace modal {
namespace {

// Of points[from, to), which share a bucket: the first, the lowest, the highest and the
// last, in their order, each once (the earliest of equal extremes, as a picture's columns
// keep them).
void keepExtremes(std::vector<PlotPoint>& points, std::size_t from, std::size_t to,
                  std::vector<PlotPoint>& kept) {
    std::size_t lowest = from;
    std::size_t highest = from;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (points[i].y < points[lowest].y) lowest = i;
        if (points[i].y > points[highest].y) highest = i;
    }
    // These positions never decrease, so a repeat can only follow its equal, and comparing with
    // the previous one is enough. Heights 3, 1, 5, 2 keep all four points; a lone point gives the
    // same position four times and is kept once.
    std::size_t chosen[4] = {from, std::min(lowest, highest), std::max(lowest, highest), to - 1};
    std::size_t previous = std::numeric_limits<std::size_t>::max();
    for (const std::size_t position : chosen) {
        if (position == previous) continue;
        kept.push_back(points[position]);
        previous = position;
    }
}

}  // namespace

// At least two buckets, so that the halving in add() never yields a zero divisor.
BoundedSeries::BoundedSeries(std::size_t keepAll, std::size_t buckets)
    : keepAll_(std::max<std::size_t>(keepAll, 4)), buckets_(std::max<std::size_t>(buckets, 2)) {}

// Expects x not to fall from point to point, since only neighbours in the series are gathered into
// one bucket.
void BoundedSeries::add(const PlotPoint& point) {
    if (!thinning_) {
        points_.push_back(point);
        if (points_.size() <= keepAll_) return;
        thinning_ = true;
        origin_ = points_.front().x;
        // The span so far gets half the buckets, leaving room to grow: with 100 buckets, a span of
        // 50 gives a width of 1.
        const double span = points_.back().x - origin_;
        // All at one x (or a span a double cannot divide): one bucket holds them all.
        width_ = span > 0 ? span / static_cast<double>(buckets_ / 2) : 0;
        if (!(width_ > 0)) width_ = std::numeric_limits<double>::infinity();
        thinAll();
        return;
    }
    // Compared before the push, while back() is still the preceding point.
    if (bucketOf(point.x) != bucketOf(points_.back().x)) bucketStart_ = points_.size();
    points_.push_back(point);
    if (points_.size() - bucketStart_ >= 4) thinLastBucket();
    // A thinned bucket holds at most four points, so exceeding this means too many buckets.
    // Doubling the width from the same origin merges them in pairs (6 and 7 become 3), and the
    // extremes kept earlier remain valid. An infinite width ends the loop.
    while (points_.size() > 4 * buckets_ && std::isfinite(width_)) {
        width_ *= 2;
        thinAll();
    }
}

void BoundedSeries::clear() {
    points_.clear();
    thinning_ = false;
    bucketStart_ = 0;
}

std::vector<PlotPoint> BoundedSeries::take() {
    std::vector<PlotPoint> taken = std::move(points_);
    // A moved-from vector has no promised content, so it is emptied explicitly along with the
    // thinning state.
    clear();
    return taken;
}

double BoundedSeries::bucketOf(double x) const {
    if (!std::isfinite(width_)) return 0;
    return std::floor((x - origin_) / width_);
}

void BoundedSeries::thinAll() {
    std::vector<PlotPoint> kept;
    kept.reserve(std::min(points_.size(), 4 * buckets_));
    std::size_t first = 0;
    bucketStart_ = 0;
    while (first < points_.size()) {
        const double bucket = bucketOf(points_[first].x);
        std::size_t end = first + 1;
        while (end < points_.size() && bucketOf(points_[end].x) == bucket) ++end;
        // After the last pass this marks the newest bucket in the thinned series, where add() goes
        // on counting.
        bucketStart_ = kept.size();
        keepExtremes(points_, first, end, kept);
        first = end;
    }
    points_ = std::move(kept);
}

void BoundedSeries::thinLastBucket() {
    std::vector<PlotPoint> kept;
    keepExtremes(points_, bucketStart_, points_.size(), kept);
    points_.resize(bucketStart_);
    points_.insert(points_.end(), kept.begin(), kept.end());
}

}  // namespace modal
