// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/jobs/scan_feed.h"

#include <utility>

namespace modal {

// Turns each call of the scan into one item of a single queue, so the order between different
// kinds of item is kept. Progress goes to a slot of its own, which each report overwrites. One
// mutex guards both and is held just for an append, a swap or a clear, so the scan is hardly held
// up by the reader.
void ScanFeed::appendLine(const std::string& line) {
    push(Line{line});
}

void ScanFeed::clearSeries() {
    push(Clear{});
}

void ScanFeed::addPoint(SeriesPosition series, double x, double y) {
    push(Point{series, x, y});
}

void ScanFeed::addExactResult(float alfa, const ExactRun& run) {
    push(Exact{ExactCheckRow{alfa, run}});
}

void ScanFeed::addMarginsResult(float alfa, const MarginsAndPoles& loop) {
    push(Margins{MarginsRow{alfa, loop}});
}

void ScanFeed::scanParameters(const ModelParameters& parameters) {
    // A scan without an active section queues nothing here, so the absence of a Robust item is
    // what marks it.
    if (RobustActive(parameters.robust)) push(Robust{parameters.robust.Msmax});
}

void ScanFeed::addWorstCase(float alfa, const WorstCase& worst) {
    push(Worst{alfa, worst});
}

void ScanFeed::scanProgress(std::int64_t degree, float alfa) {
    const std::lock_guard lock(mutex_);
    progress_ = Progress{degree, alfa};
}

std::optional<ScanFeed::Progress> ScanFeed::takeProgress() {
    const std::lock_guard lock(mutex_);
    std::optional<Progress> taken;
    // Swapping with an empty optional takes the report and clears the slot in one step, so no
    // report is taken twice.
    taken.swap(progress_);
    return taken;
}

std::vector<ScanFeed::Item> ScanFeed::take() {
    std::vector<Item> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(items_);
    return taken;
}

void ScanFeed::reset() {
    const std::lock_guard lock(mutex_);
    items_.clear();
    progress_.reset();
}

void ScanFeed::push(Item item) {
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
}

}  // namespace modal
