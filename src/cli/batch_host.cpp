#include "cli/batch_host.h"

#include "cli/termination_flag.h"
#include "model/command_error.h"
#include "posix/standard_output.h"

namespace modal {

void BatchHost::appendLine(const std::string& line) {
    // Nothing more is logged once a termination signal asked the command to stop.
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
    WriteFlushed(out_, line + '\n');
}

void BatchHost::clearSeries() {
    for (auto& points : series_) points.clear();
    exactChecks_.clear();
    margins_.clear();
}

void BatchHost::addPoint(SeriesPosition series, double x, double y, Rgb colour) {
    series_[static_cast<std::size_t>(series)].push_back({x, y, colour});
}

void BatchHost::addExactResult(float alfa, const ExactRun& run) {
    exactChecks_.push_back({alfa, run});
}

void BatchHost::addMarginsResult(float alfa, const MarginsAndPoles& loop) {
    margins_.push_back({alfa, loop});
}

}  // namespace modal
