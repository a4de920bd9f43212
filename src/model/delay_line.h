// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace modal {

// Fixed-length ring of single-precision samples standing for the plant's dead time.
// Delayed() reads the slot two places past the one written last: with length >= 3
// it returns the sample pushed length - 2 pushes before the latest one; with length 1
// or 2 it returns the sample just pushed (no delay). The simulated dead time is
// therefore (factor - 2) * dt, a property the reference results depend on.
class DelayLine {
  public:
    // Allocates `length` slots, uninitialised; throws std::invalid_argument below 1.
    explicit DelayLine(std::int32_t length)
        : length_(length > 0 ? length : throw std::invalid_argument("DelayLine: length below 1")),
          buffer_(new float[static_cast<std::size_t>(length)]) {}

    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    void Push(float value) {
        buffer_[head_] = value;
        if (++head_ > length_ - 1) head_ = 0;
    }

    float Delayed() const {
        std::int32_t index = head_ + 1;
        if (index > length_ - 1) index = 0;
        return buffer_[index];
    }

    std::int32_t length() const { return length_; }
    std::int32_t head() const { return head_; }

  private:
    std::int32_t length_;
    std::int32_t head_ = 0;
    std::unique_ptr<float[]> buffer_;
};

}  // namespace modal
