// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/time_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace modal::detail {
namespace {

// A stretch of t with one spacing of single-precision values: [2^exponent, 2^(exponent+1)),
// whose values are the multiples of unit = 2^(exponent-23). Only normal binades: a subnormal
// clock is stepped one step at a time.
struct Binade {
    int exponent;
    std::int64_t units(float t) const {
        return static_cast<std::int64_t>(std::ldexp(t, 23 - exponent));
    }
    float time(std::int64_t units) const {
        return std::ldexp(static_cast<float>(units), exponent - 23);
    }
    bool holds(float t) const { return t > 0 && std::isnormal(t) && std::ilogb(t) == exponent; }
};

// Largest count of units below the binade's end that a step may land on, so that the exact
// sum it rounds (within half a unit of it) stays inside the binade and is rounded to units.
constexpr std::int64_t kLastUnitInside = (std::int64_t{1} << 24) - 1;

// Steps of `increment` units from `units` that the clock can take at once: none lands beyond
// kLastUnitInside, and the last one is the first that is not below tfinite, if that comes
// first.
std::int64_t stepsInside(const Binade& binade, std::int64_t units, std::int64_t increment,
                         float tfinite) {
    std::int64_t steps = (kLastUnitInside - units) / increment;
    if (binade.holds(tfinite)) {
        // tfinite lies in the binade, so it is a whole number of units.
        const std::int64_t end = binade.units(tfinite);
        steps = std::min(steps, (end - units + increment - 1) / increment);
    }
    return std::max<std::int64_t>(steps, 0);
}

}  // namespace

// Inside one binade, dt + t is exact in extended precision whenever the step advances t at
// all (dt is then at least 2^-25 of t), so the stored t is the sum rounded once to units.
// Rounding a fixed dt to units adds a fixed count, except at a tie, where the parity of t's
// units decides; there the counts settle after one step, to an even count that keeps the
// parity. So two equal increments in a row inside a binade repeat until the binade ends.
ClockRun AdvanceClock(float dt, float t, float tfinite, std::int64_t limit) {
    ClockRun run{0, t, ClockEnd::Reached};
    float before = t, beforeThat = t;  // t one and two steps back
    while (run.t < tfinite) {
        if (run.steps >= limit) {
            run.end = ClockEnd::Limited;
            return run;
        }
        const ClockTick tick = TickClock(dt, run.t);
        if (tick.kind != ClockTickKind::Advanced) {
            run.end =
                tick.kind == ClockTickKind::Overflows ? ClockEnd::Overflows : ClockEnd::Stalls;
            return run;
        }
        beforeThat = before;
        before = run.t;
        run.t = tick.next;
        ++run.steps;

        if (run.steps < 2 || !(run.t < tfinite)) continue;
        const Binade binade{std::ilogb(run.t)};
        if (!binade.holds(beforeThat) || !binade.holds(run.t)) continue;
        const std::int64_t units = binade.units(run.t);
        const std::int64_t increment = units - binade.units(before);
        if (increment != binade.units(before) - binade.units(beforeThat)) continue;
        const std::int64_t jump =
            std::min(stepsInside(binade, units, increment, tfinite), limit - run.steps);
        if (jump <= 0) continue;
        run.t = binade.time(units + jump * increment);
        run.steps += jump;
        // Two steps back are now inside the jump; the next binade starts the count afresh.
        before = beforeThat = run.t;
    }
    return run;
}

}  // namespace modal::detail
