// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "model/delay_line.h"
#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/step_response.h"
#include "synthesis/robust/worst_case.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/exact/exact_delay.h"
#include "synthesis/parallel/ordered_runs.h"

namespace modal {

// One degree's run as the scan consumes it.
struct DegreeRun {
    float alfa = 0;
    Gains gains;             // GainsFor alfa, computed once for the run and its checks
    bool completed = false;  // false: the run was abandoned (its error integral passed 10)
    RunResult result;        // meaningful when completed
    // The exact dead-time check, when asked for and the model's run completed (a degree the
    // scan plots); an abandoned check has exact->completed false.
    std::optional<ExactRun> exact;
    // The loop's margins and dominant poles, when asked for or the Robust section is active,
    // and the model's run completed.
    std::optional<MarginsAndPoles> margins;
    // The worst case over the plant's corners, when its Robust section is active and the
    // model's run completed.
    std::optional<WorstCase> worst;
};

// The runs of a scan's degrees, computed ahead on `jobs` threads and handed back in the
// order of the degrees: alfa1, then alfa + alfastep stored in single precision, while
// alfa < alfa2. The walk ends quietly where alfa would stop growing; the scan itself finds
// and refuses that. The workers read one copy of the parameters and each runs on its own
// delay line, so a run depends on nothing but the parameters and its alfa. With the exact check,
// a worker runs it right after the model's run of the same degree, as part of one job, so
// that the check's cost is shared out like the runs' and its faults come in order too; so
// does the worst case over the plant's corners when the parameters' Robust section is active.
class DegreeRuns {
  public:
    // Copies `parameters` and allocates one delay line per worker (fewer when memory runs
    // out after the first; throws std::bad_alloc when not even one fits).
    // `jobs` < 1 means every core; `exactDelay` adds the exact check to each completed run,
    // `margins` the loop's margins and dominant poles (AnalyzeLoop), which an active Robust
    // section adds as well.
    DegreeRuns(const ModelParameters& parameters, int jobs, const std::atomic<bool>* interrupt,
               bool exactDelay = false, bool margins = false);

    // The run of `alfa`, the next degree of the walk; rethrows what the run threw
    // (FloatingPointFault, CommandError, the exact check's too), throws CommandInterrupted
    // once `interrupt` is set. Whatever it returns or throws, it first leaves in `gains`
    // the gains of `alfa` as far as computing them got (RecordGains), as a run of this
    // degree on the caller's thread would have.
    DegreeRun take(float alfa, Gains& gains);

  private:
    // A worker writes its delay line's head at every step: each worker on cache lines of
    // its own, or the workers would slow each other down by sharing one.
    struct alignas(64) Worker {
        explicit Worker(std::int32_t factor) : delayLine(factor) {}
        DelayLine delayLine;
    };

    // What a degree's job threw, with the degree's gains unless computing them threw.
    struct FailedDegree {
        std::optional<Gains> gains;
        std::exception_ptr cause;
    };

    std::optional<float> nextDegree();
    DegreeRun run(int worker, float alfa, const std::atomic<bool>& cancel);

    const ModelParameters parameters_;
    const bool exactDelay_;
    const bool margins_;
    const bool robust_;
    const std::vector<ModelParameters> corners_;  // the plant's corners (RobustCorners)
    std::optional<float> walked_;                 // the producer's own alfa, ahead of the scan's
    std::vector<std::unique_ptr<Worker>> workers_;
    std::unique_ptr<OrderedRuns<float, DegreeRun>> runs_;  // last: its threads use the above
};

// The workers of `wanted` whose delay lines of `factor` slots together stay within a quarter
// of `physicalMemory` (at least one; all of them when the memory is not known, 0).
int WorkersWithinMemory(int wanted, std::int32_t factor, std::uint64_t physicalMemory);

}  // namespace modal
