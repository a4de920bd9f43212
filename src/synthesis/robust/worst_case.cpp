// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/worst_case.h"

#include <cmath>
#include <limits>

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

// The Ms a corner's loop counts with, by the same rule as RobustSensitivity, from its Ms
// alone (the margins are not needed): the dominant-pole search, the costliest part, only
// where the Nyquist criterion cannot settle the loop as stable (an unstable loop, or one
// with a root near the axis), so that the verdict stays the search's.
double cornerSensitivity(const OpenLoop& open) {
    const SensitivityAndStability loop = ComputeSensitivityAndStability(open);
    if (!loop.defined) return kInfinity;
    if (loop.settledStable || stableWith(ComputeDominantPoles(open))) return loop.sensitivityPeak;
    return kInfinity;
}

// The plant's run and, unless the worst Ms is infinite already (nothing after can change it
// or where it was found), its Ms. `loop`, when not null, is the plant's loop already
// analysed.
void addPlant(WorstCase& worst, const PlantAt& at, bool completed, const RunResult& run,
              const ModelParameters& plant, const Gains& gains, const MarginsAndPoles* loop,
              bool first) {
    keepLarger(completed ? double(run.e) : kInfinity, at, worst.e, worst.eAt, first);
    keepLarger(completed ? double(run.uMax) : kInfinity, at, worst.uMax, worst.uMaxAt, first);
    if (!first && std::isinf(worst.ms)) return;
    const double ms =
        loop ? RobustSensitivity(*loop) : cornerSensitivity(OpenLoop::of(plant, gains));
    keepLarger(ms, at, worst.ms, worst.msAt, first);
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
    addPlant(worst, plantOf(nominal, true), known.completed, known.run, nominal, gains,
             known.margins, true);
    for (const ModelParameters& corner : corners) {
        RunResult run;
        const bool completed = SimulateRun(corner, gains, delayLine, run, interrupt);
        addPlant(worst, plantOf(corner, false), completed, run, corner, gains, nullptr, false);
    }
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
