// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "synthesis/scan_sink.h"

namespace modal {

// Records everything a command hands to its sink: the log lines, the points, the clearing of the
// series and the degrees a scan announces, both kind by kind and as one journal in call order.
class RecordingHost : public ScanSink {
  public:
    struct Point {
        SeriesPosition series;
        double x;
        double y;
    };

    void appendLine(const std::string& line) override {
        lines.push_back(line);
        journal.push_back("log " + line);
    }
    void clearSeries() override {
        ++clearCalls;
        journal.push_back("clear");
    }
    void addPoint(SeriesPosition series, double x, double y) override {
        points.push_back({series, x, y});
        journal.push_back("point " + std::to_string(static_cast<int>(series)));
    }
    void scanProgress(std::int64_t degree, float alfa) override {
        progress.push_back({degree, alfa});
        journal.push_back("degree " + std::to_string(degree));
    }

    // The log lines from `first` on (the parameter echo takes the first four).
    std::vector<std::string> linesFrom(std::size_t first) const {
        if (first >= lines.size()) return {};
        return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
    }

    // The points of one series, in the order they came.
    std::vector<Point> pointsOf(SeriesPosition series) const {
        std::vector<Point> kept;
        std::copy_if(points.begin(), points.end(), std::back_inserter(kept),
                     [series](const Point& point) { return point.series == series; });
        return kept;
    }

    std::vector<std::string> lines;
    std::vector<Point> points;
    int clearCalls = 0;
    std::vector<std::string> journal;
    std::vector<std::pair<std::int64_t, float>> progress;
};

}  // namespace modal
