// SPDX-License-Identifier: GPL-3.0-or-later
// The job runner without Qt: the owner's event loop is a queue drained by the test, so that
// the runner's threads, stop flags and deliveries run under ThreadSanitizer alone.
#include "gui/jobs/job_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace modal {
namespace {

using namespace std::chrono_literals;

// The owner's event loop: calls posted from the jobs' threads, run when the test says.
class PostedCalls {
  public:
    Poster poster() {
        return [this](std::function<void()> call) {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            arrived_.notify_all();
        };
    }
    // Waits (up to a generous deadline, for a loaded machine) until `count` calls arrived.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 60s, [&] { return calls_.size() >= count; });
    }
    // Runs every call posted so far, as the event loop would.
    void runAll() {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard lock(mutex_);
            calls.swap(calls_);
        }
        for (auto& call : calls) call();
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> calls_;
};

// A job that runs until its stop flag is set, then reports how it ended.
std::string untilStopped(const std::atomic<bool>& stop) {
    while (!stop.load()) std::this_thread::yield();
    return "stopped";
}

TEST(JobRunner, DeliversTheOutcomeOnTheOwnersThreadFromItsLoop) {
    PostedCalls loop;
    std::vector<int> delivered;
    JobRunner<int> runner(loop.poster(),
                          [&](JobOutcome<int> outcome) { delivered.push_back(*outcome.result); });
    runner.start([](const std::atomic<bool>&) { return 42; });
    ASSERT_TRUE(loop.waitFor(1));
    EXPECT_TRUE(delivered.empty()) << "nothing is delivered outside the owner's loop";
    EXPECT_TRUE(runner.busy());
    loop.runAll();
    EXPECT_EQ(delivered, std::vector<int>{42});
    EXPECT_FALSE(runner.busy());
}

TEST(JobRunner, ANewJobStopsTheOlderOneAndOnlyTheNewestIsDelivered) {
    PostedCalls loop;
    std::vector<std::string> delivered;
    JobRunner<std::string> runner(loop.poster(), [&](JobOutcome<std::string> outcome) {
        delivered.push_back(*outcome.result);
    });
    runner.start(untilStopped);
    runner.start([](const std::atomic<bool>&) { return std::string("newest"); });
    ASSERT_TRUE(loop.waitFor(2));
    loop.runAll();
    EXPECT_EQ(delivered, std::vector<std::string>{"newest"});
    EXPECT_FALSE(runner.busy());
}

TEST(JobRunner, AStopEndsTheJobAndItsOutcomeIsStillDelivered) {
    PostedCalls loop;
    std::vector<std::string> delivered;
    JobRunner<std::string> runner(loop.poster(), [&](JobOutcome<std::string> outcome) {
        delivered.push_back(*outcome.result);
    });
    runner.start(untilStopped);
    runner.requestStop();
    ASSERT_TRUE(loop.waitFor(1));
    loop.runAll();
    EXPECT_EQ(delivered, std::vector<std::string>{"stopped"});
}

TEST(JobRunner, AnExceptionOfTheJobIsItsOutcome) {
    PostedCalls loop;
    std::exception_ptr error;
    bool hadResult = true;
    JobRunner<int> runner(loop.poster(), [&](JobOutcome<int> outcome) {
        error = outcome.error;
        hadResult = outcome.result.has_value();
    });
    runner.start([](const std::atomic<bool>&) -> int { throw std::runtime_error("fault"); });
    ASSERT_TRUE(loop.waitFor(1));
    loop.runAll();
    ASSERT_TRUE(error);
    EXPECT_FALSE(hadResult);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);
}

TEST(JobRunner, FinishNowWaitsAndDeliversOnceEvenWhenTheNoticeComesLater) {
    PostedCalls loop;
    int deliveries = 0;
    JobRunner<std::string> runner(loop.poster(), [&](JobOutcome<std::string>) { ++deliveries; });
    runner.start(untilStopped);
    runner.requestStop();
    runner.finishNow();
    EXPECT_EQ(deliveries, 1);
    EXPECT_FALSE(runner.busy());
    ASSERT_TRUE(loop.waitFor(1));
    loop.runAll();  // the job's own notice, now stale
    EXPECT_EQ(deliveries, 1);
}

TEST(JobRunner, DestroyingTheRunnerStopsAndJoinsItsJobsAndDropsLateNotices) {
    PostedCalls loop;
    int deliveries = 0;
    std::atomic<int> ended = 0;
    {
        JobRunner<int> runner(loop.poster(), [&](JobOutcome<int>) { ++deliveries; });
        for (int i = 0; i < 3; ++i) {
            runner.start([&ended](const std::atomic<bool>& stop) {
                while (!stop.load()) std::this_thread::yield();
                return ++ended;
            });
        }
        runner.requestStop();
    }
    EXPECT_EQ(ended.load(), 3) << "every thread was joined before the runner went";
    loop.runAll();
    EXPECT_EQ(deliveries, 0);
}

}  // namespace
}  // namespace modal
