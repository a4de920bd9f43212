#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "synthesis/command_host.h"

namespace modal {

struct PlotPoint {
    double x = 0;
    double y = 0;
    Rgb colour;
};

// The points of the four scan series, by series position (the fourth, Exact, stays empty
// without the exact check).
using ScanSeries = std::array<std::vector<PlotPoint>, 4>;

// The exact check of one plotted degree, in the order of the degrees.
struct ExactCheckRow {
    double alfa = 0;
    ExactRun run;
};

// The batch front end's surroundings: log lines go to `out`, one per line, each flushed as
// it is written; the points are kept for the exports; there are no events to process; a
// message is kept for the caller. A termination signal (TerminationFlag) stops the command.
class BatchHost : public CommandHost {
  public:
    explicit BatchHost(std::ostream& out) : out_(out) {}

    // Throws OutputError when `out` fails, CommandInterrupted after a termination signal.
    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;
    void processEvents() override {}
    void showMessage(const std::string& text) override { message_ = text; }
    void addExactResult(float alfa, const ExactRun& run) override;
    const std::atomic<bool>* interruptRequest() const override;

    // The message a command showed, if any.
    const std::optional<std::string>& message() const { return message_; }
    const ScanSeries& series() const { return series_; }
    // One row per plotted degree of a scan with the exact check; empty without it.
    const std::vector<ExactCheckRow>& exactChecks() const { return exactChecks_; }

  private:
    std::ostream& out_;
    std::optional<std::string> message_;
    ScanSeries series_;
    std::vector<ExactCheckRow> exactChecks_;
};

}  // namespace modal
