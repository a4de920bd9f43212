#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "synthesis/scan_sink.h"

namespace modal {

// Where a batch command's results go: log lines to `out`, one per line, each flushed as it
// is written; the points and exact checks are kept for the exports. Once a termination
// signal set TerminationFlag, no further line is written.
class BatchHost : public ScanSink {
  public:
    explicit BatchHost(std::ostream& out) : out_(out) {}

    // Throws OutputError when `out` fails, CommandInterrupted after a termination signal.
    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;
    void addExactResult(float alfa, const ExactRun& run) override;
    void addMarginsResult(float alfa, const MarginsAndPoles& loop) override;

    const ScanSeries& series() const { return series_; }
    // One row per plotted degree of a scan with the exact check; empty without it.
    const std::vector<ExactCheckRow>& exactChecks() const { return exactChecks_; }
    // One row per plotted degree of a scan with the margins; empty without them.
    const std::vector<MarginsRow>& margins() const { return margins_; }

  private:
    std::ostream& out_;
    ScanSeries series_;
    std::vector<ExactCheckRow> exactChecks_;
    std::vector<MarginsRow> margins_;
};

}  // namespace modal
