// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/bounded_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using modal::BoundedSeries;
using modal::PlotPoint;

constexpr std::size_t kKeepAll = 100;
constexpr std::size_t kBuckets = 16;

// A noisy curve with repeated values, so that ties between extremes occur.
std::vector<PlotPoint> curve(std::size_t count, double step = 0.001) {
    std::vector<PlotPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        const double y = std::round(std::sin(static_cast<double>(i) * 0.05) * 8) +
                         static_cast<double>((i * 7919) % 5);
        points.push_back({1 + static_cast<double>(i) * step, y});
    }
    return points;
}

BoundedSeries fed(const std::vector<PlotPoint>& points) {
    BoundedSeries series(kKeepAll, kBuckets);
    for (const PlotPoint& point : points) series.add(point);
    return series;
}

bool same(const PlotPoint& a, const PlotPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// What a bucket of the given width should keep of all the points: its first, lowest,
// highest and last (the earliest of equal extremes), in order, each once.
std::vector<PlotPoint> expectedKept(const std::vector<PlotPoint>& all, double origin,
                                    double width) {
    std::vector<PlotPoint> kept;
    std::size_t first = 0;
    while (first < all.size()) {
        const double bucket = std::floor((all[first].x - origin) / width);
        std::size_t end = first + 1;
        while (end < all.size() && std::floor((all[end].x - origin) / width) == bucket) ++end;
        std::size_t lowest = first, highest = first;
        for (std::size_t i = first + 1; i < end; ++i) {
            if (all[i].y < all[lowest].y) lowest = i;
            if (all[i].y > all[highest].y) highest = i;
        }
        std::vector<std::size_t> chosen = {first, std::min(lowest, highest),
                                           std::max(lowest, highest), end - 1};
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (const std::size_t i : chosen) kept.push_back(all[i]);
        first = end;
    }
    return kept;
}

TEST(BoundedSeries, KeepsEveryPointOfAnOrdinaryScan) {
    const std::vector<PlotPoint> all = curve(kKeepAll);
    const BoundedSeries series = fed(all);
    ASSERT_EQ(series.points().size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(same(series.points()[i], all[i]));
    EXPECT_EQ(series.bucketWidth(), 0);
}

// However many points come, at most four per bucket stay, and each bucket keeps exactly its
// first, lowest, highest and last point of all that came: the shape a picture draws.
TEST(BoundedSeries, BeyondTheLimitEachBucketKeepsItsExtremes) {
    for (const std::size_t count : {kKeepAll + 1, std::size_t{1000}, std::size_t{54321}}) {
        const std::vector<PlotPoint> all = curve(count);
        const BoundedSeries series = fed(all);
        EXPECT_LE(series.points().size(), 4 * kBuckets) << count;
        ASSERT_GT(series.bucketWidth(), 0) << count;
        const std::vector<PlotPoint> expected =
            expectedKept(all, series.bucketOrigin(), series.bucketWidth());
        ASSERT_EQ(series.points().size(), expected.size()) << count;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(same(series.points()[i], expected[i])) << count << " at " << i;
        }
        // Enough buckets across the points for a picture's columns.
        EXPECT_GE((all.back().x - all.front().x) / series.bucketWidth(), kBuckets / 2 - 1);
        // The axes' ranges are those of all the points.
        EXPECT_EQ(series.points().front().x, all.front().x);
        EXPECT_EQ(series.points().back().x, all.back().x);
        const auto byY = [](const PlotPoint& a, const PlotPoint& b) { return a.y < b.y; };
        EXPECT_EQ(std::min_element(series.points().begin(), series.points().end(), byY)->y,
                  std::min_element(all.begin(), all.end(), byY)->y);
        EXPECT_EQ(std::max_element(series.points().begin(), series.points().end(), byY)->y,
                  std::max_element(all.begin(), all.end(), byY)->y);
    }
}

TEST(BoundedSeries, AllAtOneXKeepsTheExtremesOnly) {
    std::vector<PlotPoint> all;
    for (int i = 0; i < 500; ++i) all.push_back({2.5, static_cast<double>(i % 17)});
    const BoundedSeries series = fed(all);
    ASSERT_EQ(series.points().size(), 3u);  // first (also the lowest), highest, last
    EXPECT_EQ(series.points()[0].y, 0);
    EXPECT_EQ(series.points()[1].y, 16);
    EXPECT_EQ(series.points()[2].y, all.back().y);
}

TEST(BoundedSeries, ClearStartsOverAndTakeEmpties) {
    BoundedSeries series = fed(curve(5000));
    series.clear();
    EXPECT_TRUE(series.points().empty());
    EXPECT_EQ(series.bucketWidth(), 0);
    for (const PlotPoint& point : curve(10)) series.add(point);
    const std::vector<PlotPoint> taken = series.take();
    EXPECT_EQ(taken.size(), 10u);
    EXPECT_TRUE(series.points().empty());
}

}  // namespace
