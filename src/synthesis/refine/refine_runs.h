// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "model/delay_line.h"
#include "model/model_parameters.h"
#include "synthesis/refine/refine_rules.h"

namespace modal {

// The refinement's model runs: SimulateRun on a copy of the scan's parameters, each thread
// with a delay line of its own, exactly as the scan runs a degree. With two threads allowed,
// runPair computes d on a helper thread while c runs on the caller's; the outcome, and what is
// thrown (c's failure before d's), are those of running c and then d.
class RefineRuns : public DegreeEvaluator {
  public:
    // Called on the caller's thread with each degree as its result is awaited, c before d.
    using Started = std::function<void(float alfa)>;

    // `jobs` < 1 means every core; one core, or no memory for a second delay line, leaves
    // everything on the caller's thread. `stop`, when set, ends a run at its next step with
    // CommandInterrupted; it may be null.
    RefineRuns(const ModelParameters& parameters, int jobs, const std::atomic<bool>* stop,
               Started started);
    ~RefineRuns() override;
    RefineRuns(const RefineRuns&) = delete;
    RefineRuns& operator=(const RefineRuns&) = delete;

    DegreeOutcome run(float alfa) override;
    std::pair<DegreeOutcome, DegreeOutcome> runPair(float c, float d) override;

    // Whether runPair uses the helper thread.
    bool parallel() const { return helper_.joinable(); }

  private:
    struct Worker {
        explicit Worker(std::int32_t factor) : delayLine(factor) {}
        TQ delayLine;
    };

    DegreeOutcome simulate(Worker& worker, float alfa, const std::atomic<bool>* stop) const;
    void startHelper();
    void helperLoop();
    // Waits for the helper's answer, watching `stop_` meanwhile.
    DegreeOutcome awaitHelper();

    const ModelParameters parameters_;
    const std::atomic<bool>* stop_;
    Started started_;
    std::unique_ptr<Worker> own_;
    std::unique_ptr<Worker> helperWorker_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<float> request_;
    std::optional<DegreeOutcome> answer_;
    std::exception_ptr error_;
    bool quit_ = false;
    // The helper's run stops at its next step once this is set: the caller gave up on it.
    std::atomic<bool> cancel_{false};
    std::thread helper_;  // last: it uses everything above
};

}  // namespace modal
