// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/gains.h"
#include "model/model_parameters.h"

namespace modal {

// The plant and controller of one stability degree as the exact check integrates them,
// in double precision:
//   a2 x''' + a1 x'' + x' = Ku u(t - part),   u = Ke (1 - x - b1 x' - b2 x''),
// with zero history before t = 0 and the gains the model computes (single precision).
struct ExactPlant {
    double Ku = 0, a1 = 0, a2 = 0;
    double Ke = 0, b1 = 0, b2 = 0;
    double part = 0;     // the dead time, exactly as typed
    double tfinite = 0;  // the error integral runs over [0, tfinite]
    double x1 = 0;       // scale of the criterion e

    // The plant of `params` with the controller of `gains` (GainsFor the degree).
    static ExactPlant of(const ModelParameters& params, const Gains& gains);
};

// The plant's state: the output and its first two derivatives.
struct ExactState {
    double x = 0, v = 0, w = 0;
};

// The controller's output for a state.
inline double ControlOf(const ExactPlant& p, const ExactState& y) {
    return p.Ke * (1 - y.x - p.b1 * y.v - p.b2 * y.w);
}

// The time derivative of the state when the delayed control is `delayedU`.
inline ExactState DerivativeOf(const ExactPlant& p, const ExactState& y, double delayedU) {
    return {y.v, y.w, (p.Ku * delayedU - y.v - p.a1 * y.w) / p.a2};
}

// The controller output's time derivative for a state and its derivative.
inline double ControlRateOf(const ExactPlant& p, const ExactState& dy) {
    return -p.Ke * (dy.x + p.b1 * dy.v + p.b2 * dy.w);
}

}  // namespace modal
