// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/refine/refine_runs.h"

#include <chrono>
#include <new>
#include <thread>

#include "model/command_error.h"
#include "model/step_response.h"
#include "posix/machine_resources.h"
#include "synthesis/parallel/worker_count.h"

namespace modal {
namespace {

// How often the caller, waiting for the helper, looks at the stop flag (the helper's run
// sees only its own cancel flag).
constexpr std::chrono::milliseconds kStopPoll{2};

}  // namespace

RefineRuns::RefineRuns(const ModelParameters& parameters, int jobs, const std::atomic<bool>* stop,
                       Started started)
    : parameters_(parameters),
      stop_(stop),
      started_(std::move(started)),
      own_(std::make_unique<Worker>(parameters.factor)) {
    if (WorkersFor(jobs, ProcessorsAvailable()) >= 2) startHelper();
}

RefineRuns::~RefineRuns() {
    if (!helper_.joinable()) return;
    cancel_ = true;
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

// A second delay line or a thread the system refuses: the pairs run one after the other.
void RefineRuns::startHelper() {
    try {
        helperWorker_ = std::make_unique<Worker>(parameters_.factor);
        helper_ = std::thread([this] { helperLoop(); });
    } catch (...) {
        helperWorker_.reset();
    }
}

DegreeOutcome RefineRuns::simulate(Worker& worker, float alfa,
                                   const std::atomic<bool>* stop) const {
    RunResult result;
    DegreeOutcome outcome;
    outcome.completed = SimulateRun(parameters_, worker.delayLine, alfa, result, stop);
    if (outcome.completed) {
        outcome.e = result.e;
        outcome.uMax = result.uMax;
    }
    return outcome;
}

DegreeOutcome RefineRuns::run(float alfa) {
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw CommandInterrupted();
    if (started_) started_(alfa);
    return simulate(*own_, alfa, stop_);
}

std::pair<DegreeOutcome, DegreeOutcome> RefineRuns::runPair(float c, float d) {
    if (!parallel()) return DegreeEvaluator::runPair(c, d);
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw CommandInterrupted();
    {
        const std::lock_guard lock(mutex_);
        request_ = d;
        answer_.reset();
        error_ = nullptr;
    }
    changed_.notify_all();
    DegreeOutcome atC;
    try {
        if (started_) started_(c);
        atC = simulate(*own_, c, stop_);
    } catch (...) {
        // c's failure comes first, as in the sequence; d is no longer wanted, whatever it
        // ends with.
        cancel_ = true;
        try {
            awaitHelper();
        } catch (...) {
        }
        cancel_ = false;
        throw;
    }
    if (started_) started_(d);
    return {atC, awaitHelper()};
}

DegreeOutcome RefineRuns::awaitHelper() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) cancel_ = true;
        if (answer_ || error_) break;
        changed_.wait_for(lock, kStopPoll);
    }
    const std::optional<DegreeOutcome> answer = std::exchange(answer_, std::nullopt);
    const std::exception_ptr error = std::exchange(error_, nullptr);
    // A stop before d's turn stops the pair, as the sequence would stop before running d,
    // even when the helper has already finished d.
    if (cancel_) throw CommandInterrupted();
    if (error) std::rethrow_exception(error);
    return *answer;
}

void RefineRuns::helperLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || request_.has_value(); });
        if (quit_) return;
        const float alfa = *std::exchange(request_, std::nullopt);
        lock.unlock();
        DegreeOutcome outcome;
        std::exception_ptr error;
        try {
            outcome = simulate(*helperWorker_, alfa, &cancel_);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) {
            error_ = error;
        } else {
            answer_ = outcome;
        }
        changed_.notify_all();
    }
}

}  // namespace modal
