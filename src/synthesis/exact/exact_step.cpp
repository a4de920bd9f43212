// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_step.h"

#include <algorithm>
#include <cmath>

#include "log/log_line.h"
#include "model/command_error.h"

namespace modal {

namespace {

// RK4's error goes as (h * rate)^4. At 1/20, e and the peak control level stay within
// 2e-7 of their converged values over thousands of random plants and degrees, within
// 3e-11 for the shipped example (see the step-halving tests); at 1/10 the worst plants
// reach 1.5e-6.
constexpr double kStepTimesRate = 0.05;

}  // namespace

double FastestRate(const ExactPlant& p) {
    const double loopGain = std::fabs(p.Ku * p.Ke);
    const double a2 = std::fabs(p.a2);
    const double c2 = (std::fabs(p.a1) + loopGain * std::fabs(p.b2)) / a2;
    const double c1 = (1 + loopGain * std::fabs(p.b1)) / a2;
    const double c0 = loopGain / a2;
    return 2 * std::max({c2, std::sqrt(c1), std::cbrt(c0 / 2)});
}

ExactStepPlan PlanExactSteps(const ExactPlant& plant, double tEnd, double stepDivisor) {
    if (!(plant.part >= 0)) {
        throw CommandError(FormatLogLine(
            "Время запаздывания part=%.3f сек отрицательно: точный расчет с задержкой "
            "невозможен, задайте part не меньше нуля",
            {plant.part}));
    }
    const double longestStep = kStepTimesRate / FastestRate(plant) / stepDivisor;
    const double delaySteps = plant.part > 0 ? std::ceil(plant.part / longestStep) : 0;
    const double h = plant.part > 0 ? plant.part / delaySteps : longestStep;
    const double steps = tEnd > plant.part ? std::ceil((tEnd - plant.part) / h) : 0;

    // One step per dead time: the dead time, not the loop's rates, makes the step short.
    const bool stepBoundByDeadTime = delaySteps == 1;
    if (!(steps <= kMaxExactSteps)) {
        throw CommandError(FormatLogLine(
            "Точный расчет с задержкой потребовал бы %.0f шагов по %.9f сек до t=%.3f сек, "
            "больше допустимых 100000000: %s",
            {steps, h, tEnd,
             stepBoundByDeadTime ? "уменьшите tfinite или увеличьте part"
                                 : "уменьшите tfinite или alfa"}));
    }
    if (!(std::min(delaySteps, steps) <= kMaxExactHistory)) {
        throw CommandError(FormatLogLine(
            "Точный расчет с задержкой part=%.3f сек потребовал бы хранить %.0f значений "
            "управления, больше допустимых 4194304: уменьшите part или tfinite",
            {plant.part, std::min(delaySteps, steps)}));
    }
    return {h, static_cast<std::int64_t>(delaySteps), static_cast<std::int64_t>(steps)};
}

}  // namespace modal
