// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace modal {

// The pixel columns of a plot area across the range of x it shows.
struct PixelColumns {
    int count = 0;  // below 1: the width is not known yet, and nothing is thinned
    double xMin = 0;
    double xMax = 0;
    friend bool operator==(const PixelColumns&, const PixelColumns&) = default;
};

// The column a point at `x` falls into: 0 to count - 1 inside the range (xMax itself in
// the last one), -1 left of it, count right of it. A range of one point, or of one column,
// is column 0 inside; a reversed or infinite range puts every point into column 0.
int ColumnOf(double x, const PixelColumns& columns);

// Positions, ascending, of the points that draw the same polyline as all of them at this
// resolution: of every column its first, lowest, highest and last point. Lines drawn
// between neighbouring columns join the same end points, and within a column the line
// covers the same pixels from the lowest to the highest. `points` are in ascending order
// of x; `xOf` and `yOf` read a point. With no more points than columns, every position
// is kept.
template <typename Point, typename XOf, typename YOf>
std::vector<std::size_t> ThinnedPositions(std::span<const Point> points,
                                          const PixelColumns& columns, XOf xOf, YOf yOf) {
    std::vector<std::size_t> kept;
    if (columns.count < 1 || points.size() <= static_cast<std::size_t>(columns.count)) {
        kept.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) kept[i] = i;
        return kept;
    }
    std::size_t first = 0;
    while (first < points.size()) {
        const int column = ColumnOf(xOf(points[first]), columns);
        std::size_t lowest = first;
        std::size_t highest = first;
        std::size_t last = first;
        while (last + 1 < points.size() && ColumnOf(xOf(points[last + 1]), columns) == column) {
            ++last;
            if (yOf(points[last]) < yOf(points[lowest])) lowest = last;
            if (yOf(points[last]) > yOf(points[highest])) highest = last;
        }
        const std::size_t middle[2] = {lowest < highest ? lowest : highest,
                                       lowest < highest ? highest : lowest};
        kept.push_back(first);
        for (std::size_t position : middle) {
            if (position != kept.back()) kept.push_back(position);
        }
        if (last != kept.back()) kept.push_back(last);
        first = last + 1;
    }
    return kept;
}

}  // namespace modal
