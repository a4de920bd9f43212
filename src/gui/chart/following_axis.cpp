// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/following_axis.h"

#include <QValueAxis>

#include "gui/chart/value_axis_fit.h"

namespace modal {

FollowingAxis::FollowingAxis(QValueAxis* axis)
    : axis_(axis),
      initial_{axis->min(), axis->max(), axis->tickCount(), "%.1f", ShownExponent(axis)} {}

void FollowingAxis::reset() {
    hasData_ = false;
    hasFit_ = false;
    held_ = false;
}

void FollowingAxis::include(double value) {
    if (!hasData_) {
        low_ = high_ = value;
        hasData_ = true;
        return;
    }
    if (value < low_) low_ = value;
    if (value > high_) high_ = value;
}

void FollowingAxis::apply() {
    if (!hasData_) return;
    // The data stay strictly inside and keep their margin from the frame; a curve that grows
    // into the margin during a scan refits as a value beyond a limit does.
    // Compared in the units the fitted limits count in, converted as PaddedLimits converts.
    const double margin = (high_ - low_) * kAxisMargin;
    const double lowWanted = low_ > 0 && low_ - margin < 0 ? 0 : low_ - margin;
    const auto shown = [this](double value) { return ToShown(value, fitted_.exponent); };
    const bool inside = hasFit_ && shown(low_) > fitted_.min && shown(high_) < fitted_.max &&
                        shown(lowWanted) >= fitted_.min && shown(high_ + margin) <= fitted_.max;
    if (!inside) {
        fitted_ = PaddedLimits(low_, high_);
        hasFit_ = true;
    } else if (held_ || (axis_->min() == fitted_.min && axis_->max() == fitted_.max &&
                         ShownExponent(axis_) == fitted_.exponent)) {
        return;
    }
    if (!held_) show(fitted_);
}

void FollowingAxis::restore() {
    held_ = false;
    show(hasFit_ ? fitted_ : initial_);
}

void FollowingAxis::show(const AxisLimits& limits) {
    ShowLimits(axis_, limits);
}

}  // namespace modal
