#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "model/command_error.h"

namespace modal {

// Computes the results of a sequence of items ahead on worker threads and hands them back
// strictly in the order of the items, so that a caller consuming them one by one sees
// exactly what computing them one by one would give. The items come from one producer
// called in order under a lock, so it may walk a sequence; only a bounded window of items
// is produced ahead of the consumer, so memory stays flat on a sequence of any length.
// What producing or computing an item throws is handed back at that item's place, and
// only if the consumer gets there. With one worker everything runs inline on the
// consumer's thread. Destruction cancels the work ahead and joins every thread.
template <typename Item, typename Result>
class OrderedRuns {
  public:
    // Called in order, one call at a time; std::nullopt ends the sequence.
    using Produce = std::function<std::optional<Item>()>;
    // Computes one item on worker `worker` (0 .. workers() - 1; each worker is one thread,
    // so per-worker resources need no lock). `cancel` is set once the result is no longer
    // wanted; a long computation should then stop early by throwing.
    using Compute =
        std::function<Result(int worker, const Item& item, const std::atomic<bool>& cancel)>;

    // `interrupt`, when set, makes take() throw CommandInterrupted and is what inline
    // computations see as their `cancel`; it may be null.
    OrderedRuns(int workers, Produce produce, Compute compute, const std::atomic<bool>* interrupt)
        : produce_(std::move(produce)),
          compute_(std::move(compute)),
          interrupt_(interrupt != nullptr ? interrupt : &neverSet_),
          window_(static_cast<std::size_t>(std::max(workers, 1)) * kWindowPerWorker),
          slots_(window_) {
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

    // The next result in order, std::nullopt after the last item. Rethrows what producing
    // or computing that item threw; throws CommandInterrupted as soon as the interrupt
    // flag is set, without waiting for the work under way.
    std::optional<Result> take() {
        if (interrupt_->load(std::memory_order_relaxed)) throw CommandInterrupted();
        if (threads_.empty()) return takeInline();
        std::unique_lock lock(mutex_);
        while (!nextReady()) {
            // Workers compute with their own cancel flag, so nothing but this thread can
            // see the interrupt flag in time: look at it every few milliseconds.
            slotFinished_.wait_for(lock, kInterruptPoll);
            if (interrupt_->load(std::memory_order_relaxed)) throw CommandInterrupted();
        }
        if (ended_ && consumed_ == claimed_) return std::nullopt;
        Slot& slot = slots_[consumed_ % window_];
        if (slot.state == SlotState::End) return std::nullopt;
        Slot done = std::exchange(slot, Slot{});
        ++consumed_;
        lock.unlock();
        workWanted_.notify_one();
        if (done.error) std::rethrow_exception(done.error);
        return std::move(done.result);
    }

  private:
    // Enough items ahead that workers rarely wait for the consumer, few enough that a stop
    // wastes little work.
    static constexpr std::size_t kWindowPerWorker = 4;
    static constexpr std::chrono::milliseconds kInterruptPoll{2};

    enum class SlotState { Free, Running, Done, End };
    struct Slot {
        SlotState state = SlotState::Free;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    // Starts as many workers as the system allows (it may refuse a thread or the memory for
    // one); with none it stays inline. Nothing may escape once a thread runs: a constructor
    // that throws would leave it unjoined.
    void startThreads(int workers) {
        threads_.reserve(static_cast<std::size_t>(workers));
        for (int worker = 0; worker < workers; ++worker) {
            try {
                threads_.emplace_back([this, worker] { work(worker); });
            } catch (...) {
                break;
            }
        }
    }

    std::optional<Result> takeInline() {
        if (ended_) return std::nullopt;
        std::optional<Item> item;
        try {
            item = produce_();
        } catch (...) {
            ended_ = true;
            throw;
        }
        if (!item) {
            ended_ = true;
            return std::nullopt;
        }
        return compute_(0, *item, *interrupt_);
    }

    // Under the lock: the consumer's next item is finished or the sequence has ended.
    bool nextReady() const {
        if (consumed_ < claimed_) return slots_[consumed_ % window_].state != SlotState::Running;
        return ended_;
    }

    void work(int worker) {
        std::unique_lock lock(mutex_);
        for (;;) {
            workWanted_.wait(lock, [this] {
                return cancel_.load() || (!ended_ && claimed_ - consumed_ < window_);
            });
            if (cancel_) return;
            Slot& slot = slots_[claimed_++ % window_];
            slot.state = SlotState::Running;
            std::optional<Item> item;
            try {
                item = produce_();
            } catch (...) {
                slot.error = std::current_exception();
            }
            if (!item) {
                // The sequence ends here, or with the producer's exception.
                slot.state = slot.error ? SlotState::Done : SlotState::End;
                ended_ = true;
                slotFinished_.notify_all();
                continue;
            }
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(compute_(worker, *item, cancel_));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            // The slot stays ours: the consumer cannot pass it before it is done.
            slot.result = std::move(result);
            slot.error = error;
            slot.state = SlotState::Done;
            slotFinished_.notify_all();
        }
    }

    Produce produce_;
    Compute compute_;
    const std::atomic<bool> neverSet_{false};
    const std::atomic<bool>* interrupt_;
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable workWanted_;    // a slot of the window became free, or cancel
    std::condition_variable slotFinished_;  // an item was computed, or the sequence ended
    std::vector<Slot> slots_;               // a ring of window_ slots, by item index
    std::uint64_t claimed_ = 0;             // items handed to workers so far
    std::uint64_t consumed_ = 0;            // items taken by the consumer so far
    bool ended_ = false;                    // the producer has ended the sequence
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> threads_;  // last: started once everything above exists
};

}  // namespace modal
