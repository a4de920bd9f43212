/*
 * Keeps an axis around the lowest and highest values noted: include() gathers them, apply() refits
 * the limits once the data reaches them, and restore() returns to the last fit or, without one, to
 * the limits read at construction.
 */
#include "app/window/following_axis.h"

#include <QValueAxis>

namespace modal {

FollowingAxis::FollowingAxis(QValueAxis* axis)
    : axis_(axis), initial_{axis->min(), axis->max(), axis->tickCount()} {}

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
    // With limits 0 to 10, a highest value of 10 already refits.
    if (!hasData_) return;
    // The margin keeps the data strictly inside: a value on a limit refits too.
    const bool inside = hasFit_ && low_ > fitted_.min && high_ < fitted_.max;
    if (!inside) {
        fitted_ = PaddedLimits(low_, high_);
        hasFit_ = true;
    } else if (held_ || (axis_->min() == fitted_.min && axis_->max() == fitted_.max)) {
        return;
    }
    // While held_ is set, the new fit is only stored, for restore() to show.
    if (!held_) show(fitted_);
}

void FollowingAxis::restore() {
    held_ = false;
    show(hasFit_ ? fitted_ : initial_);
}

void FollowingAxis::show(const AxisLimits& limits) {
    axis_->setRange(limits.min, limits.max);
    axis_->setTickCount(limits.tickCount);
}

}  // namespace modal
