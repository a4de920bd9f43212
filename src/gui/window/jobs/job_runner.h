#pragma once

#include <QMetaObject>
#include <QObject>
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

// Runs work off the window's thread, so that the window stays free for the user while it
// computes. Each job gets a thread and a stop flag of its own; starting a job sets the stop
// flag of those still running, and only the newest job's outcome is delivered, on the thread
// that made the runner (the window's), from its event loop. The jobs know nothing of the
// thread: they get the stop flag and hold copies of what they read.
template <typename Result>
class JobRunner {
  public:
    using Job = std::function<Result(const std::atomic<bool>& stop)>;
    using Delivery = std::function<void(JobOutcome<Result>)>;

    explicit JobRunner(Delivery deliver) : deliver_(std::move(deliver)) {}
    // Stops every job still running and waits for it: jobs may use their owner's data.
    ~JobRunner() {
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
        running->thread = std::thread([running, job = std::move(job), context = context_.get()] {
            try {
                running->outcome.result.emplace(job(running->stop));
            } catch (...) {
                running->outcome.error = std::current_exception();
            }
            // Posted with the runner's context object: once the runner is gone, nothing is
            // called.
            QMetaObject::invokeMethod(
                context, [context, running] { ownerOf(context)->finished(running); },
                Qt::QueuedConnection);
        });
        jobs_.push_back(std::move(running));
    }
    // Asks every running job to stop at its next check of the flag.
    void requestStop() {
        for (const std::shared_ptr<Running>& job : jobs_) job->stop.store(true);
    }
    // A job runs, or its outcome has not been delivered yet.
    bool busy() const { return !jobs_.empty(); }
    // Waits for the newest job and delivers its outcome now, rather than from the event
    // loop; nothing when no job is waiting.
    void finishNow() {
        if (!jobs_.empty()) finished(jobs_.back());
    }

  private:
    struct Running {
        std::thread thread;
        std::atomic<bool> stop = false;
        JobOutcome<Result> outcome;
    };

    // The receiver of the jobs' end notices, which lives and dies with the runner.
    class Context : public QObject {
      public:
        explicit Context(JobRunner* owner) : owner_(owner) {}
        JobRunner* owner() const { return owner_; }

      private:
        JobRunner* owner_;
    };

    static JobRunner* ownerOf(QObject* context) { return static_cast<Context*>(context)->owner(); }

    void finished(const std::shared_ptr<Running>& job) {
        const auto found = std::find(jobs_.begin(), jobs_.end(), job);
        if (found == jobs_.end()) return;  // delivered already
        const bool newest = found + 1 == jobs_.end();
        job->thread.join();
        jobs_.erase(found);
        if (newest) deliver_(std::move(job->outcome));
    }

    Delivery deliver_;
    std::vector<std::shared_ptr<Running>> jobs_;  // the newest last; older ones are stopping
    std::unique_ptr<Context> context_ = std::make_unique<Context>(this);
};

}  // namespace modal
