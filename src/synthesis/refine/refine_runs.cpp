// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/refine/refine_runs.h"

#include <array>
#include <cstddef>
#include <new>
#include <optional>

#include "model/command_error.h"
#include "model/step_response.h"
#include "synthesis/parallel/ordered_runs.h"

namespace modal {

RefineRuns::RefineRuns(const ModelParameters& parameters, int workers,
                       const std::atomic<bool>* stop, Started started)
    : parameters_(parameters),
      stop_(stop),
      started_(std::move(started)),
      first_(std::make_unique<DelayLine>(parameters.factor)) {
    if (workers < 2) return;
    // Without memory for a second delay line the pairs run one after the other.
    try {
        second_ = std::make_unique<DelayLine>(parameters_.factor);
    } catch (const std::bad_alloc&) {
    }
}

RefineRuns::~RefineRuns() = default;

DegreeOutcome RefineRuns::simulate(DelayLine& delayLine, float alfa,
                                   const std::atomic<bool>* stop) const {
    RunResult result;
    DegreeOutcome outcome;
    outcome.completed = SimulateRun(parameters_, delayLine, alfa, result, stop);
    if (outcome.completed) {
        outcome.e = result.e;
        outcome.uMax = result.uMax;
    }
    return outcome;
}

void RefineRuns::throwIfStopped() const {
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw CommandInterrupted();
}

DegreeOutcome RefineRuns::run(float alfa) {
    throwIfStopped();
    if (started_) started_(alfa);
    return simulate(*first_, alfa, stop_);
}

// The pair is a sequence of two items for the ordered runs, one delay line per worker. Their
// results come back in order: c's failure before d's, d's only once c's outcome is taken, and
// a stop ends the wait for either at once; leaving here cancels and joins what still runs.
std::pair<DegreeOutcome, DegreeOutcome> RefineRuns::runPair(float c, float d) {
    if (!parallel()) return DegreeEvaluator::runPair(c, d);
    throwIfStopped();
    const std::array<float, 2> degrees = {c, d};
    const std::array<DelayLine*, 2> delayLines = {first_.get(), second_.get()};
    std::size_t produced = 0;
    OrderedRuns<float, DegreeOutcome> runs(
        2,
        [&]() -> std::optional<float> {
            if (produced == degrees.size()) return std::nullopt;
            return degrees[produced++];
        },
        [&](int worker, const float& alfa, const std::atomic<bool>& cancel) {
            return simulate(*delayLines[static_cast<std::size_t>(worker)], alfa, &cancel);
        },
        stop_);
    if (started_) started_(c);
    const DegreeOutcome atC = *runs.take();
    if (started_) started_(d);
    const DegreeOutcome atD = *runs.take();
    return {atC, atD};
}

}  // namespace modal
