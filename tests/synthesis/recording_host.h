#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "synthesis/command_host.h"

namespace modal {

// Records everything a command asks of its surroundings: the log lines, the points with
// their colours, the clearing of the series, the event processing and the messages, both
// kind by kind and as one journal in call order.
class RecordingHost : public CommandHost {
  public:
    struct Point {
        SeriesPosition series;
        double x;
        double y;
        Rgb colour;
    };

    void appendLine(const std::string& line) override {
        lines.push_back(line);
        journal.push_back("log " + line);
    }
    void clearSeries() override {
        ++clearCalls;
        journal.push_back("clear");
    }
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override {
        points.push_back({series, x, y, colour});
        journal.push_back("point " + std::to_string(static_cast<int>(series)));
    }
    void processEvents() override {
        ++processEventsCalls;
        journal.push_back("events");
    }
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        journal.push_back("message " + text);
    }

    // Kept apart from the journal: the degrees the scan announced, in order.
    void scanProgress(std::int64_t degree, float alfa) override {
        progress.push_back({degree, alfa});
    }

    // The log lines from `first` on (the parameter echo takes the first four).
    std::vector<std::string> linesFrom(std::size_t first) const {
        if (first >= lines.size()) return {};
        return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
    }

    std::vector<std::string> lines;
    std::vector<Point> points;
    int clearCalls = 0;
    int processEventsCalls = 0;
    std::vector<std::string> messages;
    std::vector<std::string> journal;
    std::vector<std::pair<std::int64_t, float>> progress;
};

}  // namespace modal
