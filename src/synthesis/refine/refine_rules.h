// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <utility>

namespace modal {

// What one model run of a degree gave the refinement: e and the peak control level of a
// completed run; an abandoned run (error integral above 10) has neither.
struct DegreeOutcome {
    bool completed = false;
    float e = 0;
    float uMax = 0;

    // An abandoned run counts as the worst possible error...
    float errorOrInfinity() const { return completed ? e : std::numeric_limits<float>::infinity(); }
    // ...and as a run beyond any control limit.
    bool exceeds(float u0) const { return !completed || uMax > u0; }
};

// Runs degrees for the refinement. runPair is what two sequential run() calls give, c
// first; an implementation may compute both at once but must fail as the sequence would.
class DegreeEvaluator {
  public:
    virtual ~DegreeEvaluator() = default;
    virtual DegreeOutcome run(float alfa) = 0;
    virtual std::pair<DegreeOutcome, DegreeOutcome> runPair(float c, float d) {
        DegreeOutcome first = run(c);
        return {first, run(d)};
    }
};

// The golden section never needs more rounds than this for single-precision degrees; it
// bounds the cost where rounding stalls the bracket.
inline constexpr int kMaxRefineRounds = 60;
// 1/φ = φ − 1 = 0.618…, in extended precision: each golden-section round keeps this share
// of the bracket.
inline constexpr long double kInverseGoldenRatio = 0.6180339887498949L;

struct RefinedMinimum {
    float alfa = 0;
    float e = 0;
};

// The minimum of e narrowed by golden section in [a, b] (the scan's plotted neighbours of
// alfa*, or alfa* itself at an end): each round runs c = b − (b − a)·0.618… and
// d = a + (b − a)·0.618…, both computed in extended precision and stored in single, keeps
// [a, d] when e(c) ≤ e(d) and [c, b] otherwise, and stops when c and d no longer differ or
// after kMaxRefineRounds rounds. The answer is the degree with the least e among alfa* and
// every degree run (the smaller on a tie), with its e.
RefinedMinimum RefineMinimum(float a, float b, float alfaStar, float eStar, DegreeEvaluator& runs);

struct RefinedLimit {
    float alfa = 0;
    float uMax = 0;
};

// The largest degree whose peak control stays within u0, by bisection between `lo` (a
// degree within u0, its peak `loUMax`) and `hi` (a degree beyond it): the midpoint is
// computed in extended precision and stored in single, and becomes hi when its run is
// abandoned or exceeds u0, lo otherwise, until it equals lo or hi (at most
// kMaxRefineRounds runs). The answer is lo with its peak.
RefinedLimit RefineLimit(float lo, float loUMax, float hi, float u0, DegreeEvaluator& runs);

}  // namespace modal
