// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <span>

#include "model/delay_line.h"
#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/step_response.h"
#include "synthesis/analysis/degree_analysis.h"

namespace modal {

// The plant at which a worst value was found: the nominal one, or a corner by its values.
struct PlantAt {
    bool nominal = true;
    float Ku = 0;
    float a2 = 0;
    float a1 = 0;
    float part = 0;
};

// The worst case of one degree over the nominal plant and its corners (RobustCorners), each
// with the degree's nominal gains: the largest e and peak control (+inf when any run was
// abandoned) and the largest sensitivity peak Ms (+inf when any loop is unstable with its
// dead time), each with the first plant, in the order nominal then corners, that gave it.
struct WorstCase {
    double e = 0;
    PlantAt eAt;
    double uMax = 0;
    PlantAt uMaxAt;
    double ms = 0;
    PlantAt msAt;
};

// What is known of the nominal plant's loop before its corners are run: the scan's own run
// (completed or abandoned) and, when the scan computed them, its margins.
struct NominalLoop {
    bool completed = false;
    RunResult run;
    const MarginsAndPoles* margins = nullptr;
};

// The sensitivity peak a loop counts with in the worst case: +inf when its margins are not
// defined (Ku·Ke not positive) or when its rightmost root with the dead time, as the
// dominant-pole search finds it, is not in the left half-plane or was not found.
double RobustSensitivity(const MarginsAndPoles& loop);

// The worst case of the degree whose gains are `gains`: the nominal loop as `known` tells it,
// then each corner's run (SimulateRun on `delayLine`, which must have `factor` slots), and
// each corner loop's stability and Ms by RobustSensitivity's rule (LoopSensitivity, with the
// dominant-pole search only where the Nyquist criterion cannot settle a loop as stable; no
// Ms once a loop is unstable). Throws what a corner's run throws (FloatingPointFault,
// CommandError, CommandInterrupted once `interrupt` is set).
WorstCase ComputeWorstCase(const ModelParameters& nominal, std::span<const ModelParameters> corners,
                           const Gains& gains, const NominalLoop& known, DelayLine& delayLine,
                           const std::atomic<bool>* interrupt = nullptr);

// The same for a degree alone: its nominal run on a delay line of its own, with the margins
// `nominalLoop` when the caller has them (null: computed here).
WorstCase ComputeWorstCase(const ModelParameters& nominal, const Gains& gains,
                           const MarginsAndPoles* nominalLoop,
                           const std::atomic<bool>* interrupt = nullptr);

}  // namespace modal
