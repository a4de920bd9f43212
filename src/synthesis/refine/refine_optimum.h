// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "log/log_sink.h"
#include "model/model_state.h"

namespace modal {

// The lines of the refinement, after the scan's summary: the refined degrees and the
// optimum they give, then its gains.
inline constexpr const char* kRefinedOptimumLine =
    "Уточненный оптимум: alfa*=%.6f e=%.6f, alfa**=%.6f max(u)=%.6f, значит alfaопт=%.6f";
inline constexpr const char* kRefinedOptimumWithoutLimitLine =
    "Уточненный оптимум: alfa*=%.6f e=%.6f, alfa** не уточняется, значит alfaопт=%.6f";
inline constexpr const char* kRefinedGainsLine =
    "Для уточненной степени устойчивости alfaопт=%.6f Ke=%.5f b2=%.10f b1=%.10f";

// What the scan found that the refinement starts from: alfa* with its e and its plotted
// neighbours (alfa* itself at an end of the curve), and alfa** when the scan found one,
// with the plotted degree before it and that degree's peak control, when there is one.
struct RefineStart {
    float alfaStar = 0;
    float eStar = 0;
    float belowStar = 0;
    float aboveStar = 0;
    std::optional<float> alfaStarStar;
    std::optional<float> belowStarStar;
    float belowStarStarUMax = 0;
    // Degrees the scan has run: the progress goes on counting from there.
    std::int64_t degreesRun = 0;
};

// Told, on the refinement's thread, that the `degree`-th run (counted on from the scan's)
// of degree `alfa` is awaited.
using RefineProgress = std::function<void(std::int64_t degree, float alfa)>;

// Narrows alfa* by golden section and alfa** (to the largest degree whose peak control
// stays within u0) by bisection, each evaluation a model run of the degree exactly as the
// scan runs it, an abandoned run counting as e = +∞ and beyond u0; logs
// kRefinedOptimumLine (or kRefinedOptimumWithoutLimitLine when alfa** cannot be refined)
// and kRefinedGainsLine, and returns the refined alfaопт: the refined alfa** (or the scan's,
// when it cannot be refined) when it lies below the refined alfa*, the refined alfa*
// otherwise. The pairs of the golden section run on two threads when `workers` allows
// (2 or more); the results are those of one thread. `state.alfa` is the degree being
// computed while the refinement runs and the gains are alfaопт's after it. Throws what a
// scan's run throws; CommandInterrupted once `stop` is set.
float RefineOptimum(ModelState& state, const RefineStart& start, LogSink& log,
                    const RefineProgress& progress, int workers, const std::atomic<bool>* stop);

}  // namespace modal
