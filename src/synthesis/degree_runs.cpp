// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/degree_runs.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>

#include "model/command_error.h"
#include "model/extended.h"
#include "posix/machine_resources.h"
#include "synthesis/robust/corners.h"
#include "synthesis/parallel/worker_count.h"

namespace modal {

int WorkersWithinMemory(int wanted, std::int32_t factor, std::uint64_t physicalMemory) {
    if (wanted < 1 || factor < 1 || physicalMemory == 0) return std::max(wanted, 1);
    const std::uint64_t line = static_cast<std::uint64_t>(factor) * sizeof(float);
    const std::uint64_t fitting = std::max<std::uint64_t>(physicalMemory / 4 / line, 1);
    return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), fitting));
}

DegreeRuns::DegreeRuns(const ModelParameters& parameters, int jobs,
                       const std::atomic<bool>* interrupt, bool exactDelay, bool margins)
    : parameters_(parameters),
      exactDelay_(exactDelay),
      margins_(margins),
      robust_(RobustActive(parameters.robust)),
      corners_(RobustCorners(parameters)) {
    // Lines that together would take most of the machine's memory would only swap: as with
    // memory that runs out, fewer workers.
    const int wanted = WorkersWithinMemory(WorkersFor(jobs, ProcessorsAvailable()),
                                           parameters.factor, PhysicalMemory());
    workers_.reserve(static_cast<std::size_t>(wanted));
    // A line is up to 40 MB: fewer workers is better than no scan, but a scan without a
    // single line cannot run and says so.
    for (int i = 0; i < wanted; ++i) {
        try {
            workers_.push_back(std::make_unique<Worker>(parameters.factor));
        } catch (const std::bad_alloc&) {
            if (workers_.empty()) throw;
            break;
        }
    }
    runs_ = std::make_unique<OrderedRuns<float, DegreeRun>>(
        static_cast<int>(workers_.size()), [this] { return nextDegree(); },
        [this](int worker, float alfa, const std::atomic<bool>& cancel) {
            return run(worker, alfa, cancel);
        },
        interrupt);
}

DegreeRun DegreeRuns::take(float alfa, Gains& gains) {
    std::optional<DegreeRun> next;
    try {
        next = runs_->take();
    } catch (const FailedDegree& failed) {
        // Gains that faulted fault again here, the same way, leaving in `gains` what their
        // computation stores before the fault.
        if (failed.gains) {
            gains = *failed.gains;
        } else {
            RecordGains(gains, parameters_, alfa);
        }
        std::rethrow_exception(failed.cause);
    } catch (const CommandInterrupted&) {
        // Interrupted before its run was looked at: a run here would have computed the
        // gains first, and faulted there rather than stopped.
        RecordGains(gains, parameters_, alfa);
        throw;
    }
    // The scan and the producer walk the same sums; a difference is a fault of this program.
    if (!next || next->alfa != alfa) throw std::logic_error("DegreeRuns: the walks disagree");
    gains = next->gains;
    return *next;
}

// The same walk as the scan's, except that a step which does not raise alfa ends it
// silently: the scan refuses that step when it gets there, after the degrees before it.
std::optional<float> DegreeRuns::nextDegree() {
    if (walked_) {
        const float previous = *walked_;
        walked_ = StoreSingle(Extended(previous) + parameters_.alfastep);
        if (!(*walked_ > previous)) return std::nullopt;
    } else {
        walked_ = parameters_.alfa1;
    }
    if (!(*walked_ < parameters_.alfa2)) return std::nullopt;
    return walked_;
}

DegreeRun DegreeRuns::run(int worker, float alfa, const std::atomic<bool>& cancel) {
    Worker& own = *workers_[static_cast<std::size_t>(worker)];
    DegreeRun degree{alfa, {}, false, {}, std::nullopt, std::nullopt, std::nullopt};
    try {
        degree.gains = GainsFor(parameters_, alfa);
    } catch (...) {
        throw FailedDegree{std::nullopt, std::current_exception()};
    }
    try {
        degree.completed =
            SimulateRun(parameters_, degree.gains, own.delayLine, degree.result, &cancel);
        // The scan stops at an abandoned run and plots nothing for it: no check is wanted.
        if (exactDelay_ && degree.completed) {
            degree.exact = RunExactDelay(parameters_, degree.gains, &cancel);
        }
        // A robust degree needs the nominal loop's margins anyway (its Ms counts in the worst
        // case): computed here once, they reach the window's stability chart too.
        if ((margins_ || robust_) && degree.completed) {
            degree.margins = AnalyzeLoop(parameters_, degree.gains);
        }
        if (robust_ && degree.completed) {
            const NominalLoop nominal{true, degree.result,
                                      degree.margins ? &*degree.margins : nullptr};
            degree.worst = ComputeWorstCase(parameters_, corners_, degree.gains, nominal,
                                            own.delayLine, &cancel);
        }
    } catch (...) {
        throw FailedDegree{degree.gains, std::current_exception()};
    }
    return degree;
}

}  // namespace modal
