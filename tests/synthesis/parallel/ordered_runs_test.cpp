// SPDX-License-Identifier: GPL-3.0-or-later
// The runner behind the parallel scan: results in order whatever the threads do, failures
// only where the consumer gets to them, a bounded look-ahead, and prompt cancellation.
#include "synthesis/parallel/ordered_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/command_error.h"

namespace modal {
namespace {

using namespace std::chrono_literals;
using Runs = OrderedRuns<int, int>;

// Only a hang fails the tests that wait; nothing here measures time. A computation waits
// for its cancel flag longer than a test waits for the consumer, so a missing cancel shows.
constexpr auto kHangBound = 30s;
constexpr auto kCancelBound = 60s;

// Items 0 .. count - 1.
Runs::Produce Count(int count) {
    auto next = std::make_shared<int>(0);
    return [next, count]() -> std::optional<int> {
        if (*next >= count) return std::nullopt;
        return (*next)++;
    };
}

// Waits until `cancel` is set, then gives up as a run does.
int WaitForCancel(const std::atomic<bool>& cancel) {
    const auto deadline = std::chrono::steady_clock::now() + kCancelBound;
    while (!cancel.load()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("not cancelled");
        std::this_thread::sleep_for(1ms);
    }
    throw CommandInterrupted();
}

class OrderedRunsJobs : public ::testing::TestWithParam<int> {};

// Later items finish first, yet come back in order.
TEST_P(OrderedRunsJobs, HandsResultsBackInOrder) {
    Runs runs(
        GetParam(), Count(40),
        [](int, int item, const std::atomic<bool>&) {
            std::this_thread::sleep_for(std::chrono::microseconds((40 - item) * 50));
            return item * item;
        },
        nullptr);
    for (int item = 0; item < 40; ++item) EXPECT_EQ(runs.take(), std::optional(item * item));
    EXPECT_EQ(runs.take(), std::nullopt);
    EXPECT_EQ(runs.take(), std::nullopt);
}

// A failure computed ahead of the consumer waits for it, and what comes before is whole.
TEST_P(OrderedRunsJobs, RethrowsAFailureAtItsPlace) {
    Runs runs(
        GetParam(), Count(20),
        [](int, int item, const std::atomic<bool>&) -> int {
            if (item == 7) throw std::runtime_error("seven");
            return item;
        },
        nullptr);
    for (int item = 0; item < 7; ++item) EXPECT_EQ(runs.take(), std::optional(item));
    try {
        runs.take();
        ADD_FAILURE() << "no failure at 7";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "seven");
    }
    // A failure ends the sequence.
    EXPECT_EQ(runs.take(), std::nullopt);
}

// Many cheap items: workers take them in growing blocks, still handed back one by one.
TEST_P(OrderedRunsJobs, HandsCheapItemsBackInOrder) {
    constexpr int kItems = 200000;
    Runs runs(
        GetParam(), Count(kItems), [](int, int item, const std::atomic<bool>&) { return -item; },
        nullptr);
    for (int item = 0; item < kItems; ++item) ASSERT_EQ(runs.take(), std::optional(-item));
    EXPECT_EQ(runs.take(), std::nullopt);
}

// The producer's failure, too, comes at the item it failed to produce.
TEST_P(OrderedRunsJobs, RethrowsTheProducersFailureAtItsPlace) {
    auto next = std::make_shared<int>(0);
    Runs runs(
        GetParam(),
        [next]() -> std::optional<int> {
            if (*next == 3) throw std::runtime_error("no fourth");
            return (*next)++;
        },
        [](int, int item, const std::atomic<bool>&) { return item; }, nullptr);
    for (int item = 0; item < 3; ++item) EXPECT_EQ(runs.take(), std::optional(item));
    EXPECT_THROW(runs.take(), std::runtime_error);
    EXPECT_EQ(runs.take(), std::nullopt);
}

// A consumer that stops early leaves failing and endless work behind: destruction cancels
// it and returns.
TEST_P(OrderedRunsJobs, DestructionCancelsTheWorkAhead) {
    auto consume = std::async(std::launch::async, [jobs = GetParam()] {
        Runs runs(
            jobs, Count(1000),
            [](int, int item, const std::atomic<bool>& cancel) -> int {
                if (item == 0) return 0;
                if (item == 1) throw std::runtime_error("never reached");
                return WaitForCancel(cancel);
            },
            nullptr);
        return runs.take();
    });
    ASSERT_EQ(consume.wait_for(kHangBound), std::future_status::ready);
    EXPECT_EQ(consume.get(), std::optional(0));
}

// The interrupt flag stops the consumer while the item it waits for is still computing.
TEST_P(OrderedRunsJobs, InterruptStopsTheWaitingConsumer) {
    std::atomic<bool> interrupt{false};
    auto consume = std::async(std::launch::async, [&interrupt, jobs = GetParam()] {
        Runs runs(
            jobs, Count(1000),
            [&interrupt](int, int item, const std::atomic<bool>& cancel) -> int {
                if (item == 0) return 0;
                // Late enough that the consumer is waiting for this item. Inline, the wait
                // below sees the flag itself; on threads, only the consumer does.
                if (item == 1) {
                    std::this_thread::sleep_for(20ms);
                    interrupt = true;
                }
                return WaitForCancel(cancel);
            },
            &interrupt);
        EXPECT_EQ(runs.take(), std::optional(0));
        runs.take();
    });
    ASSERT_EQ(consume.wait_for(kHangBound), std::future_status::ready);
    EXPECT_THROW(consume.get(), CommandInterrupted);
}

INSTANTIATE_TEST_SUITE_P(Jobs, OrderedRunsJobs, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param); });

// Items are produced only a few per worker ahead of the consumer, however long the sequence.
TEST(OrderedRuns, ProducesABoundedWindowAhead) {
    std::atomic<int> produced{0};
    auto next = std::make_shared<int>(0);
    std::optional<Runs> runs;
    runs.emplace(
        2,
        [next, &produced]() -> std::optional<int> {
            ++produced;
            return (*next)++;
        },
        [](int, int item, const std::atomic<bool>&) { return item; }, nullptr);
    EXPECT_EQ(runs->threads(), 2);
    const auto ahead = static_cast<int>(runs->maxAhead());
    EXPECT_LE(ahead, 65536 + 4096);
    EXPECT_EQ(runs->take(), std::optional(0));
    // Let the workers fill their window.
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(produced.load(), 1 + ahead);
    for (int item = 1; item < 100000; ++item) ASSERT_EQ(runs->take(), std::optional(item));
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(produced.load(), 100000 + ahead);
    runs.reset();
}

// Blocks double while quick, halve when slow, keep their size when cut short, and stay
// within the window's room.
TEST(RunBlockSize, FollowsTheCostOfTheItems) {
    const RunBlockSize sizes(8);
    EXPECT_EQ(sizes.largest(), 4096u);
    EXPECT_EQ(sizes.next(1, 1, 10us), 2u);
    EXPECT_EQ(sizes.next(4096, 4096, 10us), 4096u);
    EXPECT_EQ(sizes.next(64, 64, 500us), 64u);
    EXPECT_EQ(sizes.next(64, 64, 5ms), 32u);
    EXPECT_EQ(sizes.next(1, 1, 5s), 1u);
    EXPECT_EQ(sizes.next(64, 3, 1us), 64u);
    EXPECT_EQ(RunBlockSize(256 * 4).largest(), 64u);
    EXPECT_EQ(RunBlockSize(1000000).largest(), 1u);
}

// One worker is the consumer's own thread, with the interrupt flag as its cancel flag.
TEST(OrderedRuns, OneWorkerRunsInline) {
    std::atomic<bool> interrupt{false};
    const auto consumer = std::this_thread::get_id();
    Runs runs(
        1, Count(3),
        [&](int worker, int item, const std::atomic<bool>& cancel) {
            EXPECT_EQ(worker, 0);
            EXPECT_EQ(std::this_thread::get_id(), consumer);
            EXPECT_EQ(&cancel, &interrupt);
            return item;
        },
        &interrupt);
    EXPECT_EQ(runs.threads(), 0);
    EXPECT_EQ(runs.take(), std::optional(0));
    interrupt = true;
    EXPECT_THROW(runs.take(), CommandInterrupted);
}

// Each worker index is used by one thread at a time, so per-worker resources need no lock.
TEST(OrderedRuns, AWorkerIndexIsNeverShared) {
    constexpr int kWorkers = 3;
    std::vector<std::atomic<int>> busy(kWorkers);
    std::atomic<bool> shared{false};
    Runs runs(
        kWorkers, Count(300),
        [&](int worker, int item, const std::atomic<bool>&) {
            if (busy[static_cast<std::size_t>(worker)]++ != 0) shared = true;
            std::this_thread::sleep_for(std::chrono::microseconds(item % 7 * 20));
            --busy[static_cast<std::size_t>(worker)];
            return item;
        },
        nullptr);
    for (int item = 0; item < 300; ++item) ASSERT_EQ(runs.take(), std::optional(item));
    EXPECT_FALSE(shared.load());
}

}  // namespace
}  // namespace modal
