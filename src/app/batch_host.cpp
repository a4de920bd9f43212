/*
 * Passes log lines straight to the stream and stores points by series position until clearSeries
 * empties all four lists.
 */
#include "app/batch_host.h"

namespace modal {

void BatchHost::appendLine(const std::string& line) {
    out_ << line << '\n';
}

void BatchHost::clearSeries() {
    for (auto& points : series_) points.clear();
}

void BatchHost::addPoint(SeriesPosition series, double x, double y, Rgb colour) {
    series_[static_cast<std::size_t>(series)].push_back({x, y, colour});
}

}  // namespace modal
