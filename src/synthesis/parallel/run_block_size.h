// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace modal {

// How many consecutive items a worker of OrderedRuns takes at once. A block should take
// about half a millisecond: handing it over (a lock, a wake-up) then costs little against
// computing it, even for runs of a few steps, and the work wasted when the consumer stops
// stays small. The size starts at one, doubles while blocks are quick and halves when
// they are slow.
class RunBlockSize {
  public:
    static constexpr std::chrono::microseconds kTarget{500};

    // For a window of `blocks` blocks: all of them together hold at most 65536 items.
    explicit RunBlockSize(std::size_t blocks)
        : largest_(std::clamp<std::size_t>(kWindowItems / std::max<std::size_t>(blocks, 1), 1,
                                           kLargest)) {}

    std::size_t largest() const { return largest_; }

    // The size of the next block after one of `size` items, of which `computed` were
    // computed in `elapsed`; a block cut short (the end, a failure) says nothing.
    std::size_t next(std::size_t size, std::size_t computed,
                     std::chrono::steady_clock::duration elapsed) const {
        if (computed < size) return size;
        if (elapsed * 2 < kTarget) return std::min(size * 2, largest_);
        if (elapsed > kTarget * 2) return std::max<std::size_t>(size / 2, 1);
        return size;
    }

  private:
    static constexpr std::size_t kWindowItems = 65536;
    static constexpr std::size_t kLargest = 4096;
    std::size_t largest_;
};

}  // namespace modal
