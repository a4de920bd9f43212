// SPDX-License-Identifier: GPL-3.0-or-later
#include "robust/worst_case.h"

#include <limits>

#include "robust/corners.h"

namespace modal {
namespace {

// Finds the largest error, control peak and sensitivity peak over the nominal plant and its
// corners, each with the plant that gave it, so the three may name different plants. The shorter
// ComputeWorstCase simulates the nominal plant and calls the longer one, which adds the plants one
// by one through addPlant. Infinity stands for a run that did not complete or a loop not known to
// be stable, so such a plant outranks any finite value.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

PlantAt plantOf(const ModelParameters& plant, bool nominal) {
    return {nominal, plant.Ku, plant.a2, plant.a1, plant.part};
}

// Keeps the larger value and where it was first found: a later equal value does not move it.
void keepLarger(double value, const PlantAt& at, double& worst, PlantAt& worstAt, bool first) {
    // The first plant is taken whatever `worst` held before. With values 2.1, 2.4 and 2.4 the
    // second plant stays named.
    if (first || value > worst) {
        worst = value;
        worstAt = at;
    }
}

void addPlant(WorstCase& worst, const PlantAt& at, bool completed, const RunResult& run,
              const MarginsAndPoles& loop, bool first) {
    keepLarger(completed ? double(run.e) : kInfinity, at, worst.e, worst.eAt, first);
    keepLarger(completed ? double(run.uMax) : kInfinity, at, worst.uMax, worst.uMaxAt, first);
    keepLarger(RobustSensitivity(loop), at, worst.ms, worst.msAt, first);
}

}  // namespace

double RobustSensitivity(const MarginsAndPoles& loop) {
    const bool stable = loop.poles.found && loop.poles.re < 0;
    return loop.margins.defined && stable ? loop.margins.sensitivityPeak : kInfinity;
}

WorstCase ComputeWorstCase(const ModelParameters& nominal, std::span<const ModelParameters> corners,
                           const Gains& gains, const NominalLoop& known, DelayLine& delayLine,
                           const std::atomic<bool>* interrupt) {
    WorstCase worst;
    const MarginsAndPoles nominalLoop =
        known.margins ? *known.margins : AnalyzeLoop(nominal, gains);
    // The nominal plant goes first, with `first` set, so it starts all three figures and wins any
    // tie with a corner.
    addPlant(worst, plantOf(nominal, true), known.completed, known.run, nominalLoop, true);
    for (const ModelParameters& corner : corners) {
        RunResult run;
        const bool completed = SimulateRun(corner, gains, delayLine, run, interrupt);
        addPlant(worst, plantOf(corner, false), completed, run, AnalyzeLoop(corner, gains), false);
    }
    return worst;
}

WorstCase ComputeWorstCase(const ModelParameters& nominal, const Gains& gains,
                           const MarginsAndPoles* nominalLoop, const std::atomic<bool>* interrupt) {
    // One delay line, sized by the nominal factor, serves the nominal run and all the corner runs.
    DelayLine delayLine(nominal.factor);
    NominalLoop known;
    known.margins = nominalLoop;
    known.completed = SimulateRun(nominal, gains, delayLine, known.run, interrupt);
    return ComputeWorstCase(nominal, RobustCorners(nominal), gains, known, delayLine, interrupt);
}

}  // namespace modal
