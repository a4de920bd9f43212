// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "synthesis/scan_sink.h"

namespace modal {

// The sink of a scan that runs on a worker thread. Whatever the scan writes (log lines,
// the clearing of the series, points) waits here in the order it was written
// until the window's thread takes it; every member may be called from any thread.
class ScanFeed : public ScanSink {
  public:
    struct Line {
        std::string text;
    };
    struct Clear {};
    struct Point {
        SeriesPosition series;
        double x;
        double y;
        Rgb colour;
    };
    using Item = std::variant<Line, Clear, Point>;

    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;

    // Everything written since the last take, oldest first; the feed is empty after it.
    std::vector<Item> take();
    // Forgets anything still queued, for the next scan.
    void reset();

  private:
    void push(Item item);

    std::mutex mutex_;
    std::vector<Item> items_;
};

}  // namespace modal
