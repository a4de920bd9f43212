// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace modal {

// How a job ended: its result, or the exception that ended it.
template <typename Result>
struct JobOutcome {
    std::optional<Result> result;
    std::exception_ptr error;
};

// Hands a call to the owner's thread, to run there later (from its event loop). The call
// must never run once the poster's owner is gone.
using Poster = std::function<void(std::function<void()>)>;

// Runs work off the owner's thread, so that the window stays free for the user while it
// computes. Each job gets a thread and a stop flag of its own; starting a job sets the stop
// flag of those still running, and only the newest job's outcome is delivered, on the owner's
// thread, through `post`. The jobs know nothing of the thread: they get the stop flag and
// hold copies of what they read. Free of Qt, so that it runs under ThreadSanitizer alone;
// QtJobRunner posts through the window's event loop.
template <typename Result>
class JobRunner {
  public:
    using Job = std::function<Result(const std::atomic<bool>& stop)>;
    using Delivery = std::function<void(JobOutcome<Result>)>;

    // `post` must stay valid, and drop what it holds, no later than this runner's destruction.
    JobRunner(Poster post, Delivery deliver)
        : post_(std::move(post)), deliver_(std::move(deliver)) {}
    // Stops every job still running and waits for it: jobs may use their owner's data.
    ~JobRunner() {
        *alive_ = false;
        requestStop();
        for (const std::shared_ptr<Running>& job : jobs_) job->thread.join();
    }
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Runs `job` on a new thread, after asking the jobs before it to stop. Throws
    // std::system_error when no thread can be started.
    void start(Job job) {
        requestStop();
        auto running = std::make_shared<Running>();
        running->number = ++started_;
        // The notice reaches the runner only while it lives: the owner's thread destroys it,
        // and the notice runs on that thread.
        auto notice = [this, alive = alive_, weak = std::weak_ptr<Running>(running)] {
            if (!*alive) return;
            if (const std::shared_ptr<Running> ended = weak.lock()) finished(ended);
        };
        running->thread = std::thread([running, job = std::move(job), notice, post = post_] {
            try {
                running->outcome.result.emplace(job(running->stop));
            } catch (...) {
                running->outcome.error = std::current_exception();
            }
            post(notice);
        });
        jobs_.push_back(std::move(running));
    }
    // Asks every running job to stop at its next check of the flag.
    void requestStop() {
        for (const std::shared_ptr<Running>& job : jobs_) job->stop.store(true);
    }
    // A job runs, or its outcome has not been delivered yet.
    bool busy() const { return !jobs_.empty(); }
    // Waits for the newest job and delivers its outcome now, rather than through a notice;
    // nothing when no job is waiting.
    void finishNow() {
        if (!jobs_.empty()) finished(jobs_.back());
    }

  private:
    struct Running {
        unsigned long number = 0;  // in the order the jobs started
        std::thread thread;
        std::atomic<bool> stop = false;
        JobOutcome<Result> outcome;
    };

    // By value: the job leaves jobs_ here, and a reference into it would go with it.
    void finished(std::shared_ptr<Running> job) {
        const auto found = std::find(jobs_.begin(), jobs_.end(), job);
        if (found == jobs_.end()) return;  // delivered already
        job->thread.join();
        jobs_.erase(found);
        if (job->number == started_) deliver_(std::move(job->outcome));
    }

    Poster post_;
    Delivery deliver_;
    std::vector<std::shared_ptr<Running>> jobs_;  // not delivered yet; older ones are stopping
    unsigned long started_ = 0;
    // Read and written on the owner's thread only.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace modal
