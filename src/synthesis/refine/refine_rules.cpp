// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/refine/refine_rules.h"

#include "model/extended.h"

namespace modal {
namespace {

// Keeps the better of the best so far and a degree just run: the smaller e, or on equal e
// the smaller degree.
void keepBetter(RefinedMinimum& best, float alfa, float e) {
    // An abandoned run arrives with e = +∞, so it can't displace a finite best.
    if (e < best.e || (e == best.e && alfa < best.alfa)) best = {alfa, e};
}

}  // namespace

RefinedMinimum RefineMinimum(float a, float b, float alfaStar, float eStar, DegreeEvaluator& runs) {
    RefinedMinimum best{alfaStar, eStar};
    // An empty bracket (a == b) makes no run and returns the scan's alfa* and e.
    for (int round = 0; round < kMaxRefineRounds && a < b; ++round) {
        const Extended span = Extended(b) - a;
        // For a = 1 and b = 2, c is about 1.382 and d about 1.618.
        const float c = StoreSingle(Extended(b) - span * kInverseGoldenRatio);
        const float d = StoreSingle(Extended(a) + span * kInverseGoldenRatio);
        // In a bracket a few floats wide, rounding can make c and d meet, and comparing them would
        // no longer narrow it.
        if (!(c < d)) break;
        const auto [atC, atD] = runs.runPair(c, d);
        const float eC = atC.errorOrInfinity();
        const float eD = atD.errorOrInfinity();
        keepBetter(best, c, eC);
        keepBetter(best, d, eD);
        // A tie, including two abandoned runs, keeps the lower part.
        if (eC <= eD) {
            b = d;
        } else {
            a = c;
        }
    }
    return best;
}

RefinedLimit RefineLimit(float lo, float loUMax, float hi, float u0, DegreeEvaluator& runs) {
    RefinedLimit within{lo, loUMax};
    for (int round = 0; round < kMaxRefineRounds; ++round) {
        const float m = StoreSingle((Extended(within.alfa) + hi) / 2);
        // Between neighbouring floats the midpoint rounds to one of them, so nothing is left to
        // try.
        if (m == within.alfa || m == hi) break;
        const DegreeOutcome atM = runs.run(m);
        if (atM.exceeds(u0)) {
            hi = m;
        } else {
            // The degree and its peak change together, so the answer carries the peak of its own
            // run.
            within = {m, atM.uMax};
        }
    }
    return within;
}

}  // namespace modal
