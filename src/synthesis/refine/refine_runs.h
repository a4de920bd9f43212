// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "model/delay_line.h"
#include "model/model_parameters.h"
#include "synthesis/refine/refine_rules.h"

namespace modal {

// The refinement's model runs: SimulateRun on a copy of the scan's parameters, each thread
// with a delay line of its own, exactly as the scan runs a degree. With two workers allowed,
// runPair computes c and d at once on the ordered runs' threads; the outcome, and what is
// thrown (c's failure before d's), are those of running c and then d.
class RefineRuns : public DegreeEvaluator {
  public:
    // Called on the caller's thread with each degree as its result is awaited, c before d.
    using Started = std::function<void(float alfa)>;

    // `workers` < 2, or no memory for a second delay line, leaves everything on the caller's
    // thread. `stop`, when set, ends a run at its next step with CommandInterrupted; it may
    // be null.
    RefineRuns(const ModelParameters& parameters, int workers, const std::atomic<bool>* stop,
               Started started);
    ~RefineRuns() override;
    RefineRuns(const RefineRuns&) = delete;
    RefineRuns& operator=(const RefineRuns&) = delete;

    DegreeOutcome run(float alfa) override;
    std::pair<DegreeOutcome, DegreeOutcome> runPair(float c, float d) override;

    // Whether runPair computes its two runs at once.
    bool parallel() const { return second_ != nullptr; }

  private:
    DegreeOutcome simulate(DelayLine& delayLine, float alfa, const std::atomic<bool>* stop) const;
    void throwIfStopped() const;

    const ModelParameters parameters_;
    const std::atomic<bool>* stop_;
    Started started_;
    // The delay lines of the two workers: the first is also the caller's own.
    std::unique_ptr<DelayLine> first_;
    std::unique_ptr<DelayLine> second_;
};

}  // namespace modal
