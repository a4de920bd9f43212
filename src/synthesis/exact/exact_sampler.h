// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "synthesis/exact/exact_delay.h"
#include "synthesis/exact/exact_integrate.h"

namespace modal {

// Fills one sample per requested time from the trajectory's pieces as they come, taking
// the times in ascending order. Times before 0 get the zero history at once; times the
// run never reaches, and times that are not numbers, stay unreached.
class ExactSampler : public ExactTrajectoryObserver {
  public:
    explicit ExactSampler(std::span<const float> times);

    void onPiece(double t0, double t1, double length, const StepCubic& x,
                 const StepCubic& u) override;

    // One sample per requested time, in the order of the times.
    std::vector<ExactSample> take() { return std::move(samples_); }

  private:
    std::span<const float> times_;
    std::vector<ExactSample> samples_;
    std::vector<std::size_t> ascending_;  // indices of the times that are numbers
    std::size_t next_ = 0;
};

}  // namespace modal
