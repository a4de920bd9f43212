// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "export/plot_request.h"
#include "posix/atomic_file.h"
#include "presentation/bounded_series.h"
#include "synthesis/scan_sink.h"

namespace modal {

// Where a batch command's results go: log lines to `out`, one per line, each flushed as it
// is written; the points are kept for the plot, within bounded memory. Once a termination
// signal set TerminationFlag, no further line is written.
class BatchHost : public ScanSink {
  public:
    explicit BatchHost(std::ostream& out) : out_(out) {}

    // Throws OutputError when `out` fails, CommandInterrupted after a termination signal.
    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y) override;
    void addExactResult(float alfa, const ExactRun& run) override;
    void addMarginsResult(float alfa, const MarginsAndPoles& loop) override;
    void scanParameters(const ModelParameters& parameters) override;
    void addWorstCase(float alfa, const WorstCase& worst) override;

    // Drops the points instead of keeping them, for a scan whose chart nobody draws.
    void dropPoints() { keepPoints_ = false; }
    // Keeps the lines written from now on as well, for the report; takeLines moves them out.
    void keepLines() { keepLines_ = true; }
    std::vector<std::string> takeLines() { return std::move(lines_); }
    // Writes the scan's CSV (ScanCsv, with the exact columns when `exact`, the margins'
    // when `margins`, and the worst case's when the scan's Robust section is active) to `path` as
    // its rows come, through `files`, a block at a time: the rows are never all in memory. A
    // failure to write is kept for finishCsv, so that the scan and its log go on as they would
    // without the CSV.
    void streamCsv(ExportFiles& files, const std::filesystem::path& path, bool exact,
                   bool margins = false);
    // Writes the rows still held; throws what writing the CSV threw.
    void finishCsv();

    // The points kept for the plot (BoundedSeries: all of an ordinary scan's), moved out.
    ScanSeries takeSeries();
    // The worst case of each plotted degree of a robust scan, kept for the plot as its points
    // are, moved out; empty for a scan without an active Robust section.
    std::vector<WorstCasePoint> takeWorstCases() { return std::move(worstCases_); }

  private:
    void addCsvRow(const ExactRun* exact, const MarginsAndPoles* margins,
                   const WorstCase* worst = nullptr);
    void writeCsvBlock();

    std::ostream& out_;
    std::array<BoundedSeries, 4> series_;
    bool keepPoints_ = true;
    std::vector<WorstCasePoint> worstCases_;
    bool keepLines_ = false;
    std::vector<std::string> lines_;

    // The streamed CSV: the file once its first block is written, the degree's points so
    // far, the rows not yet written and the failure to report.
    ExportFiles* csvFiles_ = nullptr;
    std::filesystem::path csvPath_;
    ExportFile* csv_ = nullptr;
    bool csvExact_ = false;
    bool csvMargins_ = false;
    bool csvWorst_ = false;
    // A degree's exact check and margins, held until the last of the degree's results
    // completes the row.
    ExactRun pendingExact_{};
    MarginsAndPoles pendingMargins_{};
    std::array<PlotPoint, 3> degreePoints_{};
    std::string csvBlock_;
    std::exception_ptr csvError_;
};

}  // namespace modal
