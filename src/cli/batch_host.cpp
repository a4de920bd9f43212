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
}

void BatchHost::clearSeries() {
    for (BoundedSeries& points : series_) points.clear();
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
    if (series == SeriesPosition::Limit && !csvExact_ && !csvMargins_) addCsvRow(nullptr, nullptr);
}

// The row's alfa is the degree's point's.
void BatchHost::addExactResult(float /*alfa*/, const ExactRun& run) {
    if (csvFiles_ == nullptr || !csvExact_) return;
    // The margins, when asked for, come after the exact check and complete the row.
    if (csvMargins_) {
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

void BatchHost::addCsvRow(const ExactRun* exact, const MarginsAndPoles* margins) {
    AppendScanCsvRow(csvBlock_, degreePoints_[0], degreePoints_[1], degreePoints_[2], exact,
                     margins);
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
    if (csvFiles_ != nullptr && csvMargins_) addCsvRow(csvExact_ ? &pendingExact_ : nullptr, &loop);
}

}  // namespace modal
