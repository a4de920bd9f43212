// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

#include "model/extended.h"

namespace modal::detail {

// The clock of a run. t starts at 0 and every step stores dt + t, summed in extended precision
// and rounded once to single precision; the run goes on while t < tfinite. A step whose sum
// leaves the single range faults, and one whose stored sum does not exceed t stalls the clock.
enum class ClockTickKind { Advanced, Overflows, Stalls };

struct ClockTick {
    ClockTickKind kind;
    float next;  // the new t, when Advanced
};

inline ClockTick TickClock(float dt, float t) {
    const Extended sum = Extended(dt) + t;
    if (!(std::fabs(sum) < kSingleOverflow)) return {ClockTickKind::Overflows, t};
    const float next = static_cast<float>(sum);
    if (!(next > t)) return {ClockTickKind::Stalls, t};
    return {ClockTickKind::Advanced, next};
}

// The CommandError of a dt that no longer advances t.
[[noreturn]] void RefuseStalledTime();

// One step of a run's clock: the new t. Faults as a store does on a sum beyond the single
// range, and refuses a step that does not advance t.
inline float StepClock(float dt, float t) {
    const ClockTick tick = TickClock(dt, t);
    if (tick.kind == ClockTickKind::Overflows) ThrowStoreFault(Extended(dt) + t);
    if (tick.kind == ClockTickKind::Stalls) RefuseStalledTime();
    return tick.next;
}

// Why AdvanceClock stopped.
enum class ClockEnd {
    Reached,    // t is no longer below tfinite
    Overflows,  // the next step's sum leaves the single range
    Stalls,     // the next step does not advance t
    Limited     // the step limit was taken while t was still below tfinite
};

struct ClockRun {
    std::int64_t steps = 0;  // steps that advanced t
    float t = 0;             // t after them
    ClockEnd end = ClockEnd::Reached;
};

// Takes, from `t`, the steps of the clock that the run would take while t < tfinite, at most
// `limit` of them, and says what ended them. The very same t as one step after another, but
// in closed form wherever dt advances t by a fixed number of units in the last place: the
// cost is a few steps per binade of t, not one per step.
ClockRun AdvanceClock(float dt, float t, float tfinite, std::int64_t limit);

}  // namespace modal::detail
