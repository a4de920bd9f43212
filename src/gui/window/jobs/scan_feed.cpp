// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/jobs/scan_feed.h"

#include <utility>

namespace modal {

// Queues a scan's output in one mutex-guarded list, so lines, clears and points keep their order
// until take() collects them.
void ScanFeed::appendLine(const std::string& line) {
    push(Line{line});
}

void ScanFeed::clearSeries() {
    push(Clear{});
}

void ScanFeed::addPoint(SeriesPosition series, double x, double y, Rgb colour) {
    push(Point{series, x, y, colour});
}

std::vector<ScanFeed::Item> ScanFeed::take() {
    std::vector<Item> taken;
    const std::lock_guard lock(mutex_);
    // Swapping with an empty vector empties the queue without copying items while the lock is
    // held.
    taken.swap(items_);
    return taken;
}

void ScanFeed::reset() {
    const std::lock_guard lock(mutex_);
    items_.clear();
}

void ScanFeed::push(Item item) {
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
}

}  // namespace modal
