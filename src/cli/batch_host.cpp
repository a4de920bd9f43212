// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_host.h"

#include "cli/termination_flag.h"
#include "export/csv_export.h"
#include "model/command_error.h"
#include "posix/standard_output.h"

namespace modal {
namespace {

// Rows are written a block at a time: few writes, and little held in memory.
constexpr std::size_t kCsvBlockSize = std::size_t{1} << 20;

}  // namespace

void BatchHost::appendLine(const std::string& line) {
    // Nothing more is logged once a termination signal asked the command to stop.
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
    WriteFlushed(out_, line + '\n');
    if (keepLines_) lines_.push_back(line);
}

void BatchHost::clearSeries() {
    for (BoundedSeries& points : series_) points.clear();
    worstCases_.clear();
}

ScanSeries BatchHost::takeSeries() {
    ScanSeries taken;
    for (std::size_t position = 0; position < taken.size(); ++position) {
        taken[position] = series_[position].take();
    }
    return taken;
}

void BatchHost::addPoint(SeriesPosition series, double x, double y) {
    const auto position = static_cast<std::size_t>(series);
    if (keepPoints_) series_[position].add({x, y});
    if (csvFiles_ == nullptr || series == SeriesPosition::Exact) return;
    degreePoints_[position] = {x, y};
    // The limit's point is the degree's last: its row is complete unless the exact check or
    // the margins follow.
    if (series == SeriesPosition::Limit && !csvExact_ && !csvMargins_ && !csvWorst_) {
        addCsvRow(nullptr, nullptr);
    }
}

// The row's alfa is the degree's point's.
void BatchHost::addExactResult(float /*alfa*/, const ExactRun& run) {
    if (csvFiles_ == nullptr || !csvExact_) return;
    // The margins or the worst case, when asked for, come after the exact check and complete
    // the row.
    if (csvMargins_ || csvWorst_) {
        pendingExact_ = run;
    } else {
        addCsvRow(&run, nullptr);
    }
}

void BatchHost::streamCsv(ExportFiles& files, const std::filesystem::path& path, bool exact,
                          bool margins) {
    csvFiles_ = &files;
    csvPath_ = path;
    csvExact_ = exact;
    csvMargins_ = margins;
    csvBlock_ = ScanCsvHeader(exact, margins);
}

void BatchHost::addCsvRow(const ExactRun* exact, const MarginsAndPoles* margins,
                          const WorstCase* worst) {
    AppendScanCsvRow(csvBlock_, degreePoints_[0], degreePoints_[1], degreePoints_[2], exact,
                     margins, worst);
    if (csvBlock_.size() >= kCsvBlockSize) writeCsvBlock();
}

void BatchHost::writeCsvBlock() {
    if (csvError_) {
        csvBlock_.clear();
        return;
    }
    try {
        if (csv_ == nullptr) csv_ = &csvFiles_->add(csvPath_);
        csv_->append(csvBlock_);
    } catch (const ExportError&) {
        csvError_ = std::current_exception();
    }
    csvBlock_.clear();
}

void BatchHost::finishCsv() {
    writeCsvBlock();
    if (csvError_) std::rethrow_exception(csvError_);
}

void BatchHost::addMarginsResult(float /*alfa*/, const MarginsAndPoles& loop) {
    if (csvFiles_ == nullptr || !csvMargins_) return;
    // The worst case, when the scan makes one, comes last and completes the row.
    if (csvWorst_) {
        pendingMargins_ = loop;
    } else {
        addCsvRow(csvExact_ ? &pendingExact_ : nullptr, &loop);
    }
}

void BatchHost::scanParameters(const ModelParameters& parameters) {
    if (csvFiles_ == nullptr || !RobustActive(parameters.robust)) return;
    // No row is written before the scan's first degree: the header alone is replaced.
    csvWorst_ = true;
    csvBlock_ = ScanCsvHeader(csvExact_, csvMargins_, true);
}

void BatchHost::addWorstCase(float alfa, const WorstCase& worst) {
    // The degree's point on the chart has the scan's alfa, as the window's curve has.
    if (keepPoints_) worstCases_.push_back({double(alfa), worst.e, worst.uMax});
    if (csvFiles_ == nullptr || !csvWorst_) return;
    addCsvRow(csvExact_ ? &pendingExact_ : nullptr, csvMargins_ ? &pendingMargins_ : nullptr,
              &worst);
}

}  // namespace modal
