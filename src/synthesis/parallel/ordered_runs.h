// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "model/command_error.h"
#include "synthesis/parallel/run_block_size.h"

namespace modal {

// Computes the results of a sequence of items ahead on worker threads and hands them back
// strictly in the order of the items, so that a caller consuming them one by one sees
// exactly what computing them one by one would give. The items come from one producer
// called in order under a lock, so it may walk a sequence; only a bounded window of items
// is produced ahead of the consumer, so memory stays flat on a sequence of any length.
// What producing or computing an item throws is handed back at that item's place, only if
// the consumer gets there, and ends the sequence. Workers take consecutive items in blocks
// sized to their cost (RunBlockSize), so that cheap items do not drown in handing over.
// With one worker everything runs inline on the consumer's thread. Destruction cancels
// the work ahead and joins every thread.
template <typename Item, typename Result>
class OrderedRuns {
  public:
    // Called in order, one call at a time; std::nullopt ends the sequence.
    using Produce = std::function<std::optional<Item>()>;
    // Computes one item on worker `worker` (each worker is one thread, so per-worker
    // resources need no lock). `cancel` is set once the result is no longer wanted; a long
    // computation should then stop early by throwing.
    using Compute =
        std::function<Result(int worker, const Item& item, const std::atomic<bool>& cancel)>;

    // `interrupt`, when set, makes take() throw CommandInterrupted and is what inline
    // computations see as their `cancel`; it may be null.
    OrderedRuns(int workers, Produce produce, Compute compute, const std::atomic<bool>* interrupt)
        : produce_(std::move(produce)),
          compute_(std::move(compute)),
          interrupt_(interrupt != nullptr ? interrupt : &neverSet_),
          sizes_(static_cast<std::size_t>(std::max(workers, 1)) * kBlocksPerWorker),
          blocks_(static_cast<std::size_t>(std::max(workers, 1)) * kBlocksPerWorker) {
        if (workers > 1) startThreads(workers);
    }

    ~OrderedRuns() {
        {
            const std::lock_guard lock(mutex_);
            cancel_ = true;
        }
        workWanted_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    OrderedRuns(const OrderedRuns&) = delete;
    OrderedRuns& operator=(const OrderedRuns&) = delete;

    // Worker threads actually running (0: inline on the consumer's thread). Fewer than
    // asked when the system refused to start more.
    int threads() const { return static_cast<int>(threads_.size()); }

    // The most items ever produced ahead of the consumer: the window's blocks and the one
    // it takes from.
    std::size_t maxAhead() const { return (blocks_.size() + 1) * sizes_.largest(); }

    // The next result in order, std::nullopt after the last item. Rethrows what producing
    // or computing that item threw; throws CommandInterrupted as soon as the interrupt
    // flag is set, without waiting for the work under way.
    std::optional<Result> take() {
        if (interrupt_->load(std::memory_order_relaxed)) throw CommandInterrupted();
        if (threads_.empty()) return takeInline();
        while (readyNext_ == ready_.size()) {
            if (readyError_) {
                finished_ = true;
                std::rethrow_exception(std::exchange(readyError_, nullptr));
            }
            if (finished_ || !fetchBlock()) return std::nullopt;
        }
        return std::move(ready_[readyNext_++]);
    }

  private:
    // Blocks under way or finished ahead of the consumer, per worker: enough that workers
    // rarely wait for the consumer, few enough that a stop wastes little work.
    static constexpr std::size_t kBlocksPerWorker = 4;
    static constexpr std::chrono::milliseconds kInterruptPoll{2};

    // Consecutive items, computed by one worker.
    struct Block {
        bool done = false;
        bool last = false;  // the sequence ends with this block
        std::vector<Result> results;
        std::exception_ptr error;  // what the item after the results threw
    };

    // Starts as many workers as the system allows (it may refuse a thread or the memory
    // for one); with none it stays inline. Nothing may escape once a thread runs: a
    // constructor that throws would leave it unjoined.
    void startThreads(int workers) {
        try {
            for (Block& block : blocks_) block.results.reserve(sizes_.largest());
            ready_.reserve(sizes_.largest());
            items_.resize(static_cast<std::size_t>(workers));
            for (auto& items : items_) items.reserve(sizes_.largest());
            threads_.reserve(static_cast<std::size_t>(workers));
        } catch (...) {
            return;
        }
        for (int worker = 0; worker < workers; ++worker) {
            try {
                threads_.emplace_back([this, worker] { work(worker); });
            } catch (...) {
                break;
            }
        }
    }

    std::optional<Result> takeInline() {
        if (finished_) return std::nullopt;
        std::optional<Item> item;
        try {
            item = produce_();
        } catch (...) {
            finished_ = true;
            throw;
        }
        if (!item) {
            finished_ = true;
            return std::nullopt;
        }
        try {
            return compute_(0, *item, *interrupt_);
        } catch (...) {
            finished_ = true;
            throw;
        }
    }

    // Waits for the consumer's next block and takes its results; false when none will come.
    bool fetchBlock() {
        std::unique_lock lock(mutex_);
        while (!(consumed_ < claimed_ && blocks_[consumed_ % blocks_.size()].done)) {
            if (ended_ && consumed_ == claimed_) return false;
            // Workers compute with their own cancel flag, so nothing but this thread can
            // see the interrupt flag in time: look at it every few milliseconds.
            slotFinished_.wait_for(lock, kInterruptPoll);
            if (interrupt_->load(std::memory_order_relaxed)) throw CommandInterrupted();
        }
        Block& block = blocks_[consumed_++ % blocks_.size()];
        // Swapping keeps both vectors' room: no allocation once the blocks are warm.
        ready_.swap(block.results);
        block.results.clear();
        readyNext_ = 0;
        readyError_ = std::exchange(block.error, nullptr);
        finished_ = block.last && !readyError_;
        lock.unlock();
        workWanted_.notify_one();
        return true;
    }

    void work(int worker) {
        std::vector<Item>& items = items_[static_cast<std::size_t>(worker)];
        std::size_t size = 1;
        std::unique_lock lock(mutex_);
        for (;;) {
            workWanted_.wait(lock, [this] {
                return cancel_.load() || (!ended_ && claimed_ - consumed_ < blocks_.size());
            });
            if (cancel_) return;
            Block& block = blocks_[claimed_++ % blocks_.size()];
            block.done = false;
            block.last = false;
            block.results.clear();
            block.error = nullptr;
            produceBlock(block, items, size);
            lock.unlock();
            const auto start = std::chrono::steady_clock::now();
            computeBlock(worker, block, items);
            size =
                sizes_.next(size, block.results.size(), std::chrono::steady_clock::now() - start);
            lock.lock();
            // A failure ends the sequence: nothing after it will be wanted.
            if (block.last) ended_ = true;
            block.done = true;
            slotFinished_.notify_all();
        }
    }

    // Under the lock: up to `size` next items of the sequence.
    void produceBlock(Block& block, std::vector<Item>& items, std::size_t size) {
        items.clear();
        try {
            while (items.size() < size) {
                std::optional<Item> item = produce_();
                if (!item) {
                    block.last = true;
                    break;
                }
                items.push_back(std::move(*item));
            }
        } catch (...) {
            block.error = std::current_exception();
            block.last = true;
        }
        if (block.last) ended_ = true;
    }

    // Without the lock: the results of `items`, up to the first failure.
    void computeBlock(int worker, Block& block, const std::vector<Item>& items) {
        for (const Item& item : items) {
            if (cancel_.load(std::memory_order_relaxed)) return;
            try {
                block.results.push_back(compute_(worker, item, cancel_));
            } catch (...) {
                block.error = std::current_exception();
                block.last = true;
                return;
            }
        }
    }

    Produce produce_;
    Compute compute_;
    const std::atomic<bool> neverSet_{false};
    const std::atomic<bool>* interrupt_;
    const RunBlockSize sizes_;

    std::mutex mutex_;
    std::condition_variable workWanted_;    // a block of the window became free, or cancel
    std::condition_variable slotFinished_;  // a block was computed
    std::vector<Block> blocks_;             // a ring, by block index
    std::uint64_t claimed_ = 0;             // blocks handed to workers so far
    std::uint64_t consumed_ = 0;            // blocks taken by the consumer so far
    bool ended_ = false;                    // no block will follow the last claimed one
    std::atomic<bool> cancel_{false};
    std::vector<std::vector<Item>> items_;  // per worker: its block's items

    // The consumer's own: the results of the block it is taking from.
    std::vector<Result> ready_;
    std::size_t readyNext_ = 0;
    std::exception_ptr readyError_;
    bool finished_ = false;

    std::vector<std::thread> threads_;  // last: started once everything above exists
};

}  // namespace modal
