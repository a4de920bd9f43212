// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "identification/held_input_response.h"
#include "identification/step_record.h"

namespace modal {

// Why a fit gave no plant.
enum class FitFailure {
    None,
    NoStep,           // the input never leaves its base
    ZeroGain,         // the best fit has Ku = 0: the output does not follow the input
    NotFinite,        // the search left the numbers' range
    TooManyAttempts,  // the polish ran out of evaluations before it settled
};

// What a fit tried, for a report of one that did not converge.
struct FitAttempts {
    std::size_t deadTimes = 0;  // points of the dead-time grid
    double deadTimeMax = 0;     // the grid's last point, seconds
    std::size_t polished = 0;   // best grid points polished jointly
    std::size_t evaluations = 0;
};

// The plant that fits a record best, in the least-squares sense, and how well.
struct PlantFit {
    PlantEstimate plant;
    // Half widths of the 95% intervals of Ku, a2, a1 and part, in this order; infinite when
    // the data cannot tell a parameter apart from the others.
    std::array<double, 4> halfWidths{};
    std::vector<double> model;  // the fitted model's output at every sample
    double outputBase = 0;
    double rms = 0;    // root mean square of the residuals
    double match = 0;  // 100·(1 − ‖x − model‖ / ‖x − mean(x)‖), percent
    FitFailure failure = FitFailure::None;
    FitAttempts attempts;
};

// Fits Ku (not 0), a2, a1 and part (all at least 0) to the record: the dead time over a
// grid, the three others fitted at each of its points (Ku in closed form), then the best
// points polished jointly by Levenberg–Marquardt. When `stop` becomes true the fit throws
// CommandInterrupted. `tick` is called at each evaluation of the model, for a progress line.
PlantFit FitPlant(const StepRecord& record, const std::atomic<bool>* stop = nullptr,
                  const std::function<void()>& tick = {});

// The 97.5% quantile of Student's t with `degrees` degrees of freedom (at least 1).
double StudentQuantile975(std::size_t degrees);

}  // namespace modal
