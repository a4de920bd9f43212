// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// The chart series the scan writes, by their position in the chart. Exact (Series4, drawn
// dashed against the e axis) gets points only from a scan with the exact dead-time check.
enum class SeriesPosition : int { Error = 0, Control = 1, Limit = 2, Exact = 3 };

struct PlotPoint {
    double x = 0;
    double y = 0;
};

// The points of the four scan series, by series position (the fourth, Exact, stays empty
// without the exact check).
using ScanSeries = std::array<std::vector<PlotPoint>, 4>;

// The exact check of one plotted degree, in the order of the degrees.
struct ExactCheckRow {
    double alfa = 0;
    ExactRun run;
};

// The margins and dominant poles of one plotted degree, in the order of the degrees.
struct MarginsRow {
    double alfa = 0;
    MarginsAndPoles loop;
};

}  // namespace modal
