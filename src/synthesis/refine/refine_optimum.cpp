// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/refine/refine_optimum.h"

#include "log/log_line.h"
#include "model/gains.h"
#include "synthesis/refine/refine_rules.h"
#include "synthesis/refine/refine_runs.h"

namespace modal {

// Both searches run through one RefineRuns, whose callback fires on this thread as each result is
// awaited, moving state.alfa and the degree count on together. The limit search needs a degree
// known to be within u0 as its lower end, so without belowStarStar the scan's own alfa** stands.
float RefineOptimum(ModelState& state, const RefineStart& start, LogSink& log,
                    const RefineProgress& progress, int workers, const std::atomic<bool>* stop) {
    std::int64_t degree = start.degreesRun;
    RefinedMinimum minimum;
    std::optional<RefinedLimit> limit;
    {
        // RefineRuns keeps its own copy of the parameters, so writing state.alfa here does not
        // disturb a run in progress.
        RefineRuns runs(state, workers, stop, [&](float alfa) {
            // A stop names the degree under way, and the progress shows it, as in the sweep.
            state.alfa = alfa;
            if (progress) progress(++degree, alfa);
        });
        minimum =
            RefineMinimum(start.belowStar, start.aboveStar, start.alfaStar, start.eStar, runs);
        if (start.alfaStarStar && start.belowStarStar) {
            limit = RefineLimit(*start.belowStarStar, start.belowStarStarUMax, *start.alfaStarStar,
                                state.u0, runs);
        }
    }
    const std::optional<float> alfaStarStar =
        limit ? std::optional<float>(limit->alfa) : start.alfaStarStar;
    // With a refined alfa* of 2.5 and alfa** of 2.1 the optimum is 2.1; with alfa** of 2.8, or
    // none, it is 2.5.
    const float optimum =
        alfaStarStar && *alfaStarStar < minimum.alfa ? *alfaStarStar : minimum.alfa;
    if (limit) {
        LogLine(log, kRefinedOptimumLine,
                {double(minimum.alfa), double(minimum.e), double(limit->alfa), double(limit->uMax),
                 double(optimum)});
    } else {
        LogLine(log, kRefinedOptimumWithoutLimitLine,
                {double(minimum.alfa), double(minimum.e), double(optimum)});
    }
    // Must come before the gains line, which reads state.gains.
    RecordGains(state.gains, state, optimum);
    const Gains& gains = state.gains;
    LogLine(log, kRefinedGainsLine,
            {double(optimum), double(gains.Ke), double(gains.b2), double(gains.b1)});
    return optimum;
}

}  // namespace modal
