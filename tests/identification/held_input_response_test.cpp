// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/held_input_response.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <unsupported/Eigen/MatrixFunctions>
#include <vector>

namespace modal {
namespace {

// Checks UnitHeldInputResponse against an independent numerical solution of a2*x''' + a1*x'' + x'
// = input. A table row gives the plant and its delay; the test builds one input schedule and one
// set of uneven times, asks both the function and referenceResponse for the output, and compares
// them sample by sample. ExponentialReference carries its state from call to call, so
// referenceResponse has to feed it the stretches in time order.
struct ResponseCase {
    std::string name;
    double a2;
    double a1;
    double part;
};

// The reference: the state (x, x', x'') — or (x, x') without a2, or x alone — moved over each
// stretch of constant input by the matrix exponential of the system augmented with its input.
class ExponentialReference {
  public:
    ExponentialReference(double a2, double a1) {
        // Testing a2 first keeps a plant with a2 > 0 and a1 = 0 at third order, where it swings
        // without damping.
        if (a2 > 0) {
            size_ = 3;
            system_ = Eigen::MatrixXd::Zero(4, 4);
            system_(0, 1) = 1;
            system_(1, 2) = 1;
            system_(2, 1) = -1 / a2;
            system_(2, 2) = -a1 / a2;
            system_(2, 3) = 1 / a2;
        } else if (a1 > 0) {
            size_ = 2;
            system_ = Eigen::MatrixXd::Zero(3, 3);
            system_(0, 1) = 1;
            system_(1, 1) = -1 / a1;
            system_(1, 2) = 1 / a1;
        } else {
            size_ = 1;
            system_ = Eigen::MatrixXd::Zero(2, 2);
            system_(0, 1) = 1;
        }
        // The extra last element holds the input. Its matrix row stays zero, so the exponential
        // leaves it constant over a stretch.
        state_ = Eigen::VectorXd::Zero(size_ + 1);
    }
    void advance(double h, double level) {
        // At the first change `now` already equals the change's time, so the stretch is empty and
        // the state stays at rest.
        if (h <= 0) return;
        state_[size_] = level;
        const Eigen::MatrixXd step = (system_ * h).exp();
        state_ = step * state_;
    }
    double output() const { return state_[0]; }

  private:
    int size_ = 0;
    Eigen::MatrixXd system_;
    Eigen::VectorXd state_;
};

// Uneven sample times and an input that changes four times (up, further up, down below its
// base, back), delayed by `part`.
std::vector<double> referenceResponse(const std::vector<InputChange>& changes,
                                      const std::vector<double>& times, const ResponseCase& plant) {
    std::vector<double> out;
    ExponentialReference reference(plant.a2, plant.a1);
    std::size_t next = 0;
    double now = changes[0].t + plant.part, level = 0;
    for (const double t : times) {
        // Up to the first delayed change the output is exactly 0. With a change at 0.7 and a delay
        // of 0.5 that holds through t = 1.2.
        if (t <= now && next == 0) {
            out.push_back(0);
            continue;
        }
        // Several changes may fall between two samples, so the state is moved to each one under
        // the old level before the new level takes over.
        while (next < changes.size() && changes[next].t + plant.part <= t) {
            reference.advance(changes[next].t + plant.part - now, level);
            now = changes[next].t + plant.part;
            level = changes[next].level;
            ++next;
        }
        reference.advance(t - now, level);
        now = t;
        out.push_back(reference.output());
    }
    return out;
}

class HeldInputResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(HeldInputResponseTest, MatchesTheMatrixExponential) {
    const ResponseCase& plant = GetParam();
    const std::vector<InputChange> changes{{0.7, 1.0}, {3.1, 2.5}, {6.05, -1.0}, {9.9, 0.0}};
    std::vector<double> times;
    // Steps range from 0.01 to 0.09, so time always moves forward.
    for (double t = 0; t < 20; t += 0.05 + 0.04 * std::sin(7 * t)) times.push_back(t);
    std::vector<double> response(times.size());
    UnitHeldInputResponse(changes, times, plant.a2, plant.a1, plant.part, response);
    const std::vector<double> expected = referenceResponse(changes, times, plant);
    double largest = 0;
    for (const double value : expected) largest = std::max(largest, std::abs(value));
    for (std::size_t j = 0; j < times.size(); ++j) {
        // When the delay outlasts the record, `largest` is 0 and the response must be exactly 0.
        ASSERT_NEAR(response[j], expected[j], 1e-9 * largest) << "t=" << times[j];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, HeldInputResponseTest,
    testing::Values(
        ResponseCase{"DistinctLags", 1.0, 3.0, 0.5}, ResponseCase{"EqualLags", 1.0, 2.0, 0.3},
        ResponseCase{"NearlyEqualLags", 1.0, 2.0 * (1 + 1e-9), 0.3},
        ResponseCase{"Oscillating", 4.0, 1.0, 1.25}, ResponseCase{"Undamped", 0.5, 0.0, 0.0},
        ResponseCase{"OneVeryFastLag", 1e-6, 1.0, 0.2}, ResponseCase{"SecondOrder", 0.0, 1.5, 2.0},
        ResponseCase{"Integrator", 0.0, 0.0, 1.0}, ResponseCase{"SlowLags", 400.0, 60.0, 0.0},
        ResponseCase{"DelayBeyondTheRecord", 1.0, 1.0, 30.0}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace modal
