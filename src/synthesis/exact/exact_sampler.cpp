// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/exact/exact_sampler.h"

#include <algorithm>
#include <cmath>

namespace modal {

// Samples a trajectory at requested times: the constructor sorts indices into them, and next_ only
// moves forward through those as pieces arrive, so pieces must come in time order.
ExactSampler::ExactSampler(std::span<const float> times) : times_(times), samples_(times.size()) {
    for (std::size_t i = 0; i < times.size(); ++i)
        if (!std::isnan(times[i])) ascending_.push_back(i);
    // NaN would break the strict weak ordering this sort needs, hence the filter above.
    std::stable_sort(ascending_.begin(), ascending_.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    while (next_ < ascending_.size() && times_[ascending_[next_]] < 0)
        samples_[ascending_[next_++]] = {true, 0, 0};
}

void ExactSampler::onPiece(double t0, double t1, double length, const StepCubic& x,
                           const StepCubic& u) {
    // A time equal to t1 is sampled from the piece ending there, not from the next one.
    while (next_ < ascending_.size() && times_[ascending_[next_]] <= t1) {
        const double s = (times_[ascending_[next_]] - t0) / length;
        samples_[ascending_[next_++]] = {true, x.at(s), u.at(s)};
    }
}

}  // namespace modal
