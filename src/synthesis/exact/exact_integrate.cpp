// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_integrate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/command_error.h"
#include "synthesis/exact/exact_history.h"

namespace modal {

namespace {

// The running criterion at which a run is abandoned, as in the model.
constexpr double kAbandonedIntegral = 10;
constexpr std::int64_t kInterruptCheckSteps = 256;

ExactState plus(const ExactState& y, double factor, const ExactState& dy) {
    return {y.x + factor * dy.x, y.v + factor * dy.v, y.w + factor * dy.w};
}

// Below this a state or control value is flushed to zero. Against the set point 1 and
// gains within single-precision range it changes nothing representable in x, u or the
// criterion, while a settled plant's values decaying through the subnormal range would
// slow every step a hundredfold.
constexpr double kNegligible = 1e-200;

double flushed(double value) {
    return std::fabs(value) < kNegligible ? 0 : value;
}

ExactState flushed(const ExactState& y) {
    return {flushed(y.x), flushed(y.v), flushed(y.w)};
}

bool isFinite(const ExactState& y) {
    return std::isfinite(y.x) && std::isfinite(y.v) && std::isfinite(y.w);
}

// The delayed control over one step at its start, middle and end (the RK4 stage times).
struct DelayedControl {
    double start, middle, end;
};

// The controller output over a past step, from its ends by cubic Hermite interpolation:
// exact to O(h^4) at the middle, which keeps RK4 of fourth order.
DelayedControl interpolated(const ControlPoint& a, const ControlPoint& b, double h) {
    return {a.u, 0.5 * (a.u + b.u) + h * (a.du - b.du) / 8, b.u};
}

// One RK4 step of the delayed plant (the delayed control given at the stage times), or of
// the plant without dead time (the control taken from each stage's own state).
class Rk4Stepper {
  public:
    Rk4Stepper(const ExactPlant& plant, double h) : p_(plant), h_(h) {}

    ExactState delayed(const ExactState& y, const ExactState& k1, const DelayedControl& ud) const {
        const ExactState k2 = DerivativeOf(p_, plus(y, h_ / 2, k1), ud.middle);
        const ExactState k3 = DerivativeOf(p_, plus(y, h_ / 2, k2), ud.middle);
        const ExactState k4 = DerivativeOf(p_, plus(y, h_, k3), ud.end);
        return combined(y, k1, k2, k3, k4);
    }

    ExactState undelayed(const ExactState& y, const ExactState& k1) const {
        const ExactState k2 = rate(plus(y, h_ / 2, k1));
        const ExactState k3 = rate(plus(y, h_ / 2, k2));
        const ExactState k4 = rate(plus(y, h_, k3));
        return combined(y, k1, k2, k3, k4);
    }

    // The state's derivative without dead time.
    ExactState rate(const ExactState& y) const { return DerivativeOf(p_, y, ControlOf(p_, y)); }

  private:
    ExactState combined(const ExactState& y, const ExactState& k1, const ExactState& k2,
                        const ExactState& k3, const ExactState& k4) const {
        const double sixth = h_ / 6;
        return {y.x + sixth * (k1.x + 2 * k2.x + 2 * k3.x + k4.x),
                y.v + sixth * (k1.v + 2 * k2.v + 2 * k3.v + k4.v),
                y.w + sixth * (k1.w + 2 * k2.w + 2 * k3.w + k4.w)};
    }

    const ExactPlant& p_;
    double h_;
};

}  // namespace

ExactOutcome IntegrateExact(const ExactPlant& plant, const ExactStepPlan& plan,
                            ExactTrajectoryObserver* observer, const std::atomic<bool>* interrupt) {
    // Up to t = part the delayed control is the zero history: the plant rests, x = 0 and
    // u = Ke, so |1 - x| = 1 there.
    const double restEnd = plant.part;
    double integral = std::clamp(plant.tfinite, 0.0, restEnd);
    const double uMaxAtRest = std::fabs(plant.Ke);
    if (integral > kAbandonedIntegral) {
        if (observer) observer->onPiece(0, kAbandonedIntegral, restEnd, {}, {plant.Ke});
        return {false, 0, 0};
    }
    if (observer && restEnd > 0) observer->onPiece(0, restEnd, restEnd, {}, {plant.Ke});

    const double h = plan.h;
    const std::int64_t m = plan.delaySteps;
    const Rk4Stepper stepper(plant, h);
    ControlHistory history(m, plan.steps);
    const ControlPoint atRest{plant.Ke, 0};

    // The step from t = part starts with the right-hand limit of the delayed control,
    // u(0) = Ke, where the zero history ends.
    ExactState y;
    ExactState dy = m > 0 ? DerivativeOf(plant, y, plant.Ke) : stepper.rate(y);
    ControlPoint control{ControlOf(plant, y), ControlRateOf(plant, dy)};
    history.put(0, control);
    double uMax = uMaxAtRest;
    double t0 = plant.part;

    for (std::int64_t n = 0; n < plan.steps; ++n) {
        if (interrupt && n % kInterruptCheckSteps == 0 &&
            interrupt->load(std::memory_order_relaxed))
            throw CommandInterrupted();

        ExactState y1, dy1;
        if (m > 0) {
            // Step n reads the controller's step n - m, read before the ring reuses its slot.
            const DelayedControl ud =
                n < m ? interpolated(atRest, atRest, h)
                      : interpolated(history.at(n - m), history.at(n - m + 1), h);
            y1 = flushed(stepper.delayed(y, dy, ud));
            dy1 = flushed(DerivativeOf(plant, y1, ud.end));
        } else {
            y1 = flushed(stepper.undelayed(y, dy));
            dy1 = flushed(stepper.rate(y1));
        }
        const ControlPoint control1{flushed(ControlOf(plant, y1)),
                                    flushed(ControlRateOf(plant, dy1))};
        // Past tfinite the criterion is complete: an overflow only ends the trajectory.
        if (!isFinite(y1) || !isFinite(dy1) || !std::isfinite(control1.u) ||
            !std::isfinite(control1.du))
            return {t0 >= plant.tfinite, integral, uMax};
        history.put(n + 1, control1);

        const double t1 = plant.part + static_cast<double>(n + 1) * h;
        const StepCubic x = StepCubic::hermite(y.x, dy.x, y1.x, dy1.x, h);
        const StepCubic u = StepCubic::hermite(control.u, control.du, control1.u, control1.du, h);
        if (t0 < plant.tfinite) {
            const double sEnd = std::min(1.0, (plant.tfinite - t0) / h);
            integral += h * IntegralOfDistanceFromOne(x, sEnd);
            uMax = PeakMagnitude(u, sEnd, uMax);
            if (!(integral <= kAbandonedIntegral)) return {false, 0, 0};
        }
        if (observer) observer->onPiece(t0, t1, h, x, u);
        y = y1;
        dy = dy1;
        control = control1;
        t0 = t1;
    }
    return {true, integral, uMax};
}

}  // namespace modal
