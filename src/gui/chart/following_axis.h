// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/chart/axis_limits.h"

class QValueAxis;

namespace modal {

// Makes a value axis follow the data plotted against it. Qt Charts axes keep their
// range by themselves; this one is widened to rounded limits, with a margin on both
// sides, only when a value falls outside the fitted range, so that a growing curve
// rescales the axis a few times, not at every point. While the axis is held (a zoomed
// view), the fitted range follows the data but the axis keeps the range it was given.
class FollowingAxis {
  public:
    explicit FollowingAxis(QValueAxis* axis);

    // Forgets the data: the next values set the range afresh (the shown range stays
    // until then). Releases a hold.
    void reset();
    // Notes a value that is about to be plotted.
    void include(double value);
    // Widens the fitted range when a noted value lies outside it, and shows it unless held.
    void apply();
    // Keeps the axis's present range until restore() or reset().
    void hold() { held_ = true; }
    // Shows the fitted range (the range the axis had at construction when no data was
    // fitted since the last reset) and releases a hold.
    void restore();

    bool held() const { return held_; }
    QValueAxis* axis() const { return axis_; }

  private:
    void show(const AxisLimits& limits);

    QValueAxis* axis_;
    AxisLimits initial_;
    AxisLimits fitted_;
    bool hasData_ = false;
    bool hasFit_ = false;  // fitted_ was set from the data since the last reset
    bool held_ = false;
    double low_ = 0;
    double high_ = 0;
};

}  // namespace modal
