#include "app/window/following_axis.h"

#include <QValueAxis>

#include "app/window/axis_limits.h"

namespace modal {

FollowingAxis::FollowingAxis(QValueAxis* axis) : axis_(axis) {}

void FollowingAxis::reset() {
    hasData_ = false;
    fitted_ = false;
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
    if (fitted_ && low_ >= axis_->min() && high_ <= axis_->max()) return;
    const AxisLimits limits = NiceLimits(low_, high_);
    axis_->setRange(limits.min, limits.max);
    axis_->setTickCount(limits.tickCount);
    fitted_ = true;
}

}  // namespace modal
