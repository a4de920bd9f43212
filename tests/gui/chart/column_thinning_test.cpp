// SPDX-License-Identifier: GPL-3.0-or-later
// The thinning of a curve to the pixel columns that show it.
#include "gui/chart/column_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace modal {
namespace {

struct Point {
    double x;
    double y;
};

std::vector<std::size_t> thin(const std::vector<Point>& points, const PixelColumns& columns) {
    return ThinnedPositions(
        std::span<const Point>(points), columns, [](const Point& p) { return p.x; },
        [](const Point& p) { return p.y; });
}

struct ThinningCase {
    const char* name;
    std::vector<Point> points;
    PixelColumns columns;
    std::vector<std::size_t> kept;
};

class Thinning : public ::testing::TestWithParam<ThinningCase> {};

TEST_P(Thinning, KeepsTheseInOrder) {
    const ThinningCase& c = GetParam();
    const std::vector<std::size_t> kept = thin(c.points, c.columns);
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Thinning,
    ::testing::Values(
        ThinningCase{"Empty", {}, {4, 0, 4}, {}},
        // Even all in one column: as many points as columns pass as they are.
        ThinningCase{"NoMorePointsThanColumns", {{0, 1}, {0.1, 5}, {0.2, 2}}, {3, 0, 3}, {0, 1, 2}},
        ThinningCase{"WidthNotKnownYet",
                     {{0, 1}, {0.1, 5}, {0.2, 2}, {0.3, 3}, {0.4, 0}},
                     {0, 0, 1},
                     {0, 1, 2, 3, 4}},
        // Rising through two columns: first and last of each are also their extremes.
        ThinningCase{"FirstAndLastOfEachColumn",
                     {{0, 0}, {0.2, 1}, {0.4, 2}, {0.6, 3}, {1.0, 4}, {1.2, 5}, {1.5, 6}, {1.9, 7}},
                     {2, 0, 2},
                     {0, 3, 4, 7}},
        // A spike up and one down inside column 1 survive as its maximum and minimum, in
        // the order they come.
        ThinningCase{"SpikeInsideOneColumn",
                     {{0, 1},
                      {0.5, 1},
                      {1.0, 1},
                      {1.1, 1},
                      {1.2, 9},
                      {1.3, 1},
                      {1.4, -9},
                      {1.5, 1},
                      {1.9, 1},
                      {2.5, 1}},
                     {3, 0, 3},
                     {0, 1, 2, 4, 6, 8, 9}},
        ThinningCase{"MinimumBeforeMaximum",
                     {{0, 5}, {0.1, 2}, {0.2, 3}, {0.3, 8}, {0.4, 4}, {1.5, 0}},
                     {2, 0, 2},
                     {0, 1, 3, 4, 5}},
        // Equal values: the first of them is the extreme kept.
        ThinningCase{
            "FlatColumn", {{0, 2}, {0.1, 2}, {0.2, 2}, {0.3, 2}, {0.4, 2}}, {2, 0, 2}, {0, 4}},
        ThinningCase{
            "AllPointsAtOneX", {{5, 3}, {5, 7}, {5, 1}, {5, 4}, {5, 2}}, {2, 0, 10}, {0, 1, 2, 4}},
        // Outside the range, the points left of it and right of it make a column each;
        // the lines into the plot area start from the nearest of them.
        ThinningCase{"PointsOutsideTheRange",
                     {{-3, 1}, {-2, 9}, {-1, 2}, {0.5, 0}, {1.5, 0}, {3, 2}, {4, 8}, {5, 1}},
                     {2, 0, 2},
                     {0, 1, 2, 3, 4, 5, 6, 7}},
        ThinningCase{"PointsOutsideTheRangeThinnedToo",
                     {{-5, 3}, {-4, 5}, {-3, 1}, {-2, 9}, {-1, 2}, {0.5, 0}, {1.5, 0}},
                     {2, 0, 2},
                     {0, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColumnCase {
    const char* name;
    double x;
    PixelColumns columns;
    int column;
};

class Column : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Column, Is) {
    EXPECT_EQ(ColumnOf(GetParam().x, GetParam().columns), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Column,
    ::testing::Values(ColumnCase{"LeftEdge", 1.0, {4, 1, 3}, 0},
                      ColumnCase{"InsideSecond", 1.6, {4, 1, 3}, 1},
                      ColumnCase{"OnABoundary", 1.5, {4, 1, 3}, 1},
                      ColumnCase{"RightEdgeInTheLastColumn", 3.0, {4, 1, 3}, 3},
                      ColumnCase{"JustBelowTheRightEdge", std::nextafter(3.0, 0.0), {4, 1, 3}, 3},
                      ColumnCase{"LeftOfTheRange", 0.999, {4, 1, 3}, -1},
                      ColumnCase{"RightOfTheRange", 3.001, {4, 1, 3}, 4},
                      ColumnCase{"RangeOfOnePoint", 2.0, {4, 2, 2}, 0},
                      ColumnCase{"RightOfARangeOfOnePoint", 2.5, {4, 2, 2}, 4},
                      ColumnCase{"ReversedRange", 2.0, {4, 3, 1}, 0},
                      ColumnCase{"InfiniteRange", 2.0, {4, 0, HUGE_VAL}, 0},
                      ColumnCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(),
                                 PixelColumns{4, 1, 3}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A long noisy curve: every column keeps its first, last, lowest and highest value, so the
// curve drawn from the kept points covers the same pixels as the whole one.
TEST(ThinningOfALongCurve, KeepsEveryColumnsEndsAndExtremes) {
    std::vector<Point> points;
    unsigned state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245u + 12345u;
        points.push_back({i * 1e-3, std::sin(i * 1e-3) + double(state >> 16) / 65536.0});
    }
    const PixelColumns columns{700, 0, 100};
    const std::vector<std::size_t> kept = thin(points, columns);
    ASSERT_LE(kept.size(), 4u * 700u);

    struct Extent {
        std::size_t first = SIZE_MAX, last = 0;
        double low = HUGE_VAL, high = -HUGE_VAL;
    };
    auto extents = [&](const std::vector<std::size_t>& positions) {
        std::vector<Extent> byColumn(700);
        for (std::size_t position : positions) {
            const Point& p = points[position];
            Extent& e = byColumn[static_cast<std::size_t>(ColumnOf(p.x, columns))];
            e.first = std::min(e.first, position);
            e.last = std::max(e.last, position);
            e.low = std::min(e.low, p.y);
            e.high = std::max(e.high, p.y);
        }
        return byColumn;
    };
    std::vector<std::size_t> all(points.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::vector<Extent> wanted = extents(all);
    const std::vector<Extent> got = extents(kept);
    for (std::size_t c = 0; c < wanted.size(); ++c) {
        EXPECT_EQ(got[c].first, wanted[c].first) << c;
        EXPECT_EQ(got[c].last, wanted[c].last) << c;
        EXPECT_EQ(got[c].low, wanted[c].low) << c;
        EXPECT_EQ(got[c].high, wanted[c].high) << c;
    }
    // Thinning the kept points again keeps them all.
    std::vector<Point> thinned;
    for (std::size_t position : kept) thinned.push_back(points[position]);
    EXPECT_EQ(thin(thinned, columns).size(), thinned.size());
}

}  // namespace
}  // namespace modal
