// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace modal {

// The controller output and its time derivative at one step boundary.
struct ControlPoint {
    double u = 0;
    double du = 0;
};

// The controller outputs of the last delaySteps + 1 step boundaries after t = part, as a
// ring: what the delayed control of the coming steps is interpolated from. The
// boundaries before part need no storage: there the plant is at rest and u = Ke.
class ControlHistory {
  public:
    // Room for the boundaries the run will read back: never more than it will write.
    ControlHistory(std::int64_t delaySteps, std::int64_t steps)
        : points_(static_cast<std::size_t>(std::min(delaySteps, steps) + 1)) {}

    // Boundary `index` (0 at t = part); valid while it is among the last size() written.
    const ControlPoint& at(std::int64_t index) const { return points_[slot(index)]; }
    void put(std::int64_t index, const ControlPoint& point) { points_[slot(index)] = point; }

  private:
    std::size_t slot(std::int64_t index) const {
        return static_cast<std::size_t>(index) % points_.size();
    }

    std::vector<ControlPoint> points_;
};

}  // namespace modal
