// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "synthesis/scan_sink.h"

namespace modal {

// The sink of a scan that runs on a worker thread. Whatever the scan writes (log lines,
// the clearing of the series, points, exact checks, whether it is robust, margins, worst cases)
// waits here
// in the order it was written until the window's thread takes it; of its progress reports only the
// latest waits. Every member may be called from any thread.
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
    };
    struct Exact {
        ExactCheckRow check;
    };
    struct Worst {
        float alfa;
        WorstCase worst;
    };
    // The nominal loop's margins and poles of a plotted degree (a robust scan's, before its
    // Worst).
    struct Margins {
        MarginsRow row;
    };
    // The scan's parameters have an active Robust section, with this limit on Ms (0: none):
    // each plotted degree gets a Margins and a Worst.
    struct Robust {
        float msmax = 0;
    };
    using Item = std::variant<Line, Clear, Point, Exact, Worst, Robust, Margins>;
    // The degree the scan started last: its number (from 1) and alfa.
    struct Progress {
        std::int64_t degree = 0;
        float alfa = 0;
    };

    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y) override;
    void addExactResult(float alfa, const ExactRun& run) override;
    void addMarginsResult(float alfa, const MarginsAndPoles& loop) override;
    void scanParameters(const ModelParameters& parameters) override;
    void addWorstCase(float alfa, const WorstCase& worst) override;
    void scanProgress(std::int64_t degree, float alfa) override;

    // Everything written since the last take, oldest first; the feed is empty after it.
    std::vector<Item> take();
    // The latest progress report since the last take of it, if any.
    std::optional<Progress> takeProgress();
    // Forgets anything still queued, for the next scan.
    void reset();

  private:
    void push(Item item);

    std::mutex mutex_;
    std::vector<Item> items_;
    std::optional<Progress> progress_;
};

}  // namespace modal
