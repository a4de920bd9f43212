// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/worst_case.h"

#include <cmath>
#include <limits>
#include <vector>

#include "synthesis/robust/corners.h"

namespace modal {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The loop's rightmost root, as the dominant-pole search finds it, lies left of the axis.
bool stableWith(const DominantPoles& poles) {
    return poles.found && poles.re < 0;
}

PlantAt plantOf(const ModelParameters& plant, bool nominal) {
    return {nominal, plant.Ku, plant.a2, plant.a1, plant.part};
}

// Keeps the larger value and where it was first found: a later equal value does not move it.
void keepLarger(double value, const PlantAt& at, double& worst, PlantAt& worstAt, bool first) {
    if (first || value > worst) {
        worst = value;
        worstAt = at;
    }
}

// The plant's run: its e and peak control, +inf when it was abandoned.
void addRun(WorstCase& worst, const PlantAt& at, bool completed, const RunResult& run, bool first) {
    keepLarger(completed ? double(run.e) : kInfinity, at, worst.e, worst.eAt, first);
    keepLarger(completed ? double(run.uMax) : kInfinity, at, worst.uMax, worst.uMaxAt, first);
}

// A loop still to be looked at for the worst Ms: its plant and its loop.
struct PendingLoop {
    PlantAt at;
    OpenLoop open;
};

// Whether the loop counts as stable by RobustSensitivity's rule (margins defined, the
// rightmost root as the dominant-pole search finds it left of the axis). The search, the
// costliest part, is made only where the Nyquist criterion cannot settle the loop as
// stable (an unstable loop, or one with a root near the axis), so that the verdict stays
// the search's.
bool countsAsStable(const LoopSensitivity& loop, const OpenLoop& open) {
    return loop.defined() && (loop.settledStable() || stableWith(ComputeDominantPoles(open)));
}

// The worst Ms over the loops `pending`, in order, after `worst` holds the nominal loop's
// when it was known. One unstable loop makes the worst Ms +inf, found at the first such
// loop, whatever the others' Ms: so every loop's stability is settled before any Ms is
// computed, and none is when one is unstable.
void addSensitivities(WorstCase& worst, const std::vector<PendingLoop>& pending, bool first) {
    std::vector<LoopSensitivity> loops;
    loops.reserve(pending.size());
    for (const PendingLoop& loop : pending) {
        loops.emplace_back(loop.open);
        if (!countsAsStable(loops.back(), loop.open)) {
            keepLarger(kInfinity, loop.at, worst.ms, worst.msAt, first);
            return;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        keepLarger(loops[i].sensitivityPeak(), pending[i].at, worst.ms, worst.msAt,
                   first && i == 0);
    }
}

}  // namespace

double RobustSensitivity(const MarginsAndPoles& loop) {
    return loop.margins.defined && stableWith(loop.poles) ? loop.margins.sensitivityPeak
                                                          : kInfinity;
}

WorstCase ComputeWorstCase(const ModelParameters& nominal, std::span<const ModelParameters> corners,
                           const Gains& gains, const NominalLoop& known, DelayLine& delayLine,
                           const std::atomic<bool>* interrupt) {
    WorstCase worst;
    const PlantAt nominalAt = plantOf(nominal, true);
    addRun(worst, nominalAt, known.completed, known.run, true);
    std::vector<PendingLoop> pending;
    pending.reserve(corners.size() + 1);
    if (known.margins) {
        keepLarger(RobustSensitivity(*known.margins), nominalAt, worst.ms, worst.msAt, true);
    } else {
        pending.push_back({nominalAt, OpenLoop::of(nominal, gains)});
    }
    for (const ModelParameters& corner : corners) {
        RunResult run;
        const bool completed = SimulateRun(corner, gains, delayLine, run, interrupt);
        addRun(worst, plantOf(corner, false), completed, run, false);
        pending.push_back({plantOf(corner, false), OpenLoop::of(corner, gains)});
    }
    // Nothing after an infinite Ms can change it or where it was found.
    if (!known.margins || !std::isinf(worst.ms)) addSensitivities(worst, pending, !known.margins);
    return worst;
}

WorstCase ComputeWorstCase(const ModelParameters& nominal, const Gains& gains,
                           const MarginsAndPoles* nominalLoop, const std::atomic<bool>* interrupt) {
    DelayLine delayLine(nominal.factor);
    NominalLoop known;
    known.margins = nominalLoop;
    known.completed = SimulateRun(nominal, gains, delayLine, known.run, interrupt);
    return ComputeWorstCase(nominal, RobustCorners(nominal), gains, known, delayLine, interrupt);
}

}  // namespace modal
