// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "model/command_error.h"
#include "model/delay_line.h"
#include "model/extended.h"
#include "model/time_grid.h"

namespace modal::detail {

// The observer of a run that keeps nothing per step (the scan's): with it a settled run skips
// straight to its last step.
struct NoStepObserver {
    void operator()(float, float, float) const {}
};

inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Tells when a run has settled for good. A step's arithmetic reads x, x', x'', E, the control
// value taken from the delay line and the line's slots, never t; once a step leaves all of them
// as they were, bit for bit (so -0 and +0 stay apart), every later step repeats it. The slots
// all hold the same value once that value has been pushed as often as the line has slots.
class SettlingWatch {
  public:
    // `filledWith` zeros have just been pushed into a line of `slots` slots.
    SettlingWatch(std::int32_t slots, std::int32_t filledWith)
        : slots_(slots), samePushes_(filledWith > 0 ? filledWith : 0) {}

    void pushed(float control) {
        if (SameBits(control, lastPushed_)) {
            if (samePushes_ < slots_) ++samePushes_;
        } else {
            lastPushed_ = control;
            samePushes_ = 1;
        }
    }

    // Whether the line holds nothing but the value last pushed.
    bool lineIsUniform() const { return samePushes_ >= slots_; }

  private:
    std::int32_t slots_;
    std::int32_t samePushes_;
    float lastPushed_ = 0.0f;
};

// Moves the head of a settled line, all of whose slots hold `control`, by one push per step
// taken, when it goes out of scope: where the full loop leaves it on every way out of the run.
class SettledHead {
  public:
    SettledHead(DelayLine& line, float control) : line_(line), control_(control) {}
    SettledHead(const SettledHead&) = delete;
    SettledHead& operator=(const SettledHead&) = delete;
    ~SettledHead() {
        for (std::int64_t i = 0; i < pushes_ % line_.length(); ++i) line_.Push(control_);
    }
    void stepped(std::int64_t steps = 1) { pushes_ += steps; }

  private:
    DelayLine& line_;
    float control_;
    std::int64_t pushes_ = 0;
};

// The rest of a settled run: every step from t on would repeat the one just taken, so only the
// clock moves, with the same refusal and fault as the full loop's, the same observer call and
// the same stop flag after each step. The observer gets the run's fixed x and control value.
template <typename StepObserver>
void FinishSettledRun(float dt, float t, float tfinite, float x, float control,
                      DelayLine& delayLine, const std::atomic<bool>& stop, StepObserver&& observe) {
    SettledHead head(delayLine, control);
    if constexpr (std::is_same_v<std::remove_cvref_t<StepObserver>, NoStepObserver>) {
        const ClockRun rest =
            AdvanceClock(dt, t, tfinite, std::numeric_limits<std::int64_t>::max());
        // A step that faults or stalls has pushed its control value before its clock fails.
        head.stepped(rest.end == ClockEnd::Reached ? rest.steps : rest.steps + 1);
        // A stop asked for meanwhile is seen after a step, before a later step's refusal.
        if (rest.steps > 0 && stop.load(std::memory_order_relaxed)) throw CommandInterrupted();
        if (rest.end == ClockEnd::Overflows) ThrowStoreFault(Extended(dt) + rest.t);
        if (rest.end == ClockEnd::Stalls) RefuseStalledTime();
    } else {
        while (t < tfinite) {
            head.stepped();
            t = StepClock(dt, t);
            observe(t, x, control);
            if (stop.load(std::memory_order_relaxed)) throw CommandInterrupted();
        }
    }
}

}  // namespace modal::detail
