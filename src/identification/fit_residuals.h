// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <span>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

#include "identification/held_input_response.h"
#include "identification/step_record.h"

// The residuals the fit's solvers minimise, and what they are taken over.
namespace modal::fit {

using Vector = Eigen::VectorXd;
using Matrix = Eigen::MatrixXd;

// Relative step of the forward differences.
inline constexpr double kDifferenceStep = 1e-7;

// The samples a fit compares with: their times and their output's distance from its rest.
struct FitSamples {
    std::span<const InputChange> changes;
    std::vector<double> times;
    std::vector<double> deviations;
    const std::function<void()>* tick = nullptr;  // told of each evaluation of the model
};

inline void tell(const FitSamples& samples) {
    if (samples.tick != nullptr && *samples.tick) (*samples.tick)();
}

// Time scales of a record, for the grid and for the differences' steps.
struct RecordScale {
    double span = 1;      // from the first change to the last sample
    double sampling = 1;  // median sampling interval
};

// Ku that fits a unit response best, in closed form; 0 for a response that stays at rest.
inline double bestGain(std::span<const double> response, std::span<const double> deviations) {
    double across = 0, square = 0;
    for (std::size_t j = 0; j < response.size(); ++j) {
        across += response[j] * deviations[j];
        square += response[j] * response[j];
    }
    return square > 0 ? across / square : 0;
}

// A step for the forward difference of a parameter from `value` on (never below 0).
inline double stepFrom(double value, double floor) {
    return kDifferenceStep * std::max(std::abs(value), floor);
}

// The residuals of the shape (a2, a1) at a fixed dead time, with Ku fitted in closed form.
struct ShapeResiduals : Eigen::DenseFunctor<double> {
    ShapeResiduals(const FitSamples& samples, double part, const RecordScale& scale,
                   const std::atomic<bool>* stop, std::size_t& evaluations)
        : DenseFunctor(2, static_cast<int>(samples.times.size())),
          samples_(samples),
          part_(part),
          scale_(scale),
          stop_(stop),
          evaluations_(evaluations),
          response_(samples.times.size()) {}

    int operator()(const Vector& shape, Vector& residuals) const {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return -1;
        ++evaluations_;
        tell(samples_);
        UnitHeldInputResponse(samples_.changes, samples_.times, shape[0], shape[1], part_,
                              response_);
        gain = bestGain(response_, samples_.deviations);
        for (std::size_t j = 0; j < response_.size(); ++j) {
            residuals[static_cast<Eigen::Index>(j)] = samples_.deviations[j] - gain * response_[j];
        }
        return 0;
    }

    int df(const Vector& shape, Matrix& jacobian) const {
        Vector base(values()), moved(values());
        const Vector at = shape.cwiseMax(0.0);
        if ((*this)(at, base) < 0) return -1;
        const double floors[2] = {1e-6 * scale_.span * scale_.span, 1e-3 * scale_.span};
        for (int i = 0; i < 2; ++i) {
            Vector stepped = at;
            const double h = stepFrom(at[i], floors[i]);
            stepped[i] += h;
            if ((*this)(stepped, moved) < 0) return -1;
            jacobian.col(i) = (moved - base) / h;
        }
        return 0;
    }

    mutable double gain = 0;

  private:
    const FitSamples& samples_;
    double part_;
    const RecordScale& scale_;
    const std::atomic<bool>* stop_;
    std::size_t& evaluations_;
    mutable std::vector<double> response_;
};

// The residuals of the four parameters (Ku, a2, a1, part), the last three taken as at least
// 0. Those not `free` stay at their value in `fixed`; the solver sees only the free ones.
struct PlantResiduals : Eigen::DenseFunctor<double> {
    PlantResiduals(const FitSamples& samples, const RecordScale& scale, const Vector& fixed,
                   std::array<bool, 4> free, const std::atomic<bool>* stop,
                   std::size_t& evaluations)
        : DenseFunctor(static_cast<int>(std::count(free.begin(), free.end(), true)),
                       static_cast<int>(samples.times.size())),
          samples_(samples),
          scale_(scale),
          fixed_(fixed),
          free_(free),
          stop_(stop),
          evaluations_(evaluations),
          response_(samples.times.size()) {}

    // All four parameters from the free ones.
    Vector full(const Vector& freeValues) const {
        Vector p = fixed_;
        for (int i = 0, k = 0; i < 4; ++i)
            if (free_[static_cast<std::size_t>(i)]) p[i] = freeValues[k++];
        p.tail(3) = p.tail(3).cwiseMax(0.0);
        return p;
    }
    Vector freeOf(const Vector& p) const {
        Vector values(inputs());
        for (int i = 0, k = 0; i < 4; ++i)
            if (free_[static_cast<std::size_t>(i)]) values[k++] = p[i];
        return values;
    }

    int operator()(const Vector& freeValues, Vector& residuals) const {
        return residualsAt(full(freeValues), residuals);
    }

    int residualsAt(const Vector& p, Vector& residuals) const {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return -1;
        ++evaluations_;
        tell(samples_);
        UnitHeldInputResponse(samples_.changes, samples_.times, p[1], p[2], p[3], response_);
        for (std::size_t j = 0; j < response_.size(); ++j) {
            residuals[static_cast<Eigen::Index>(j)] = samples_.deviations[j] - p[0] * response_[j];
        }
        return 0;
    }

    // Forward differences from the point the residuals are taken at (a parameter below 0 at
    // 0), towards larger values; Ku's column in closed form.
    int df(const Vector& freeValues, Matrix& jacobian) const {
        Matrix all(values(), 4);
        if (fullJacobian(full(freeValues), all) < 0) return -1;
        for (int i = 0, k = 0; i < 4; ++i)
            if (free_[static_cast<std::size_t>(i)]) jacobian.col(k++) = all.col(i);
        return 0;
    }

    int fullJacobian(const Vector& at, Matrix& jacobian) const {
        Vector base(values()), moved(values());
        if (residualsAt(at, base) < 0) return -1;
        for (std::size_t j = 0; j < response_.size(); ++j) {
            jacobian(static_cast<Eigen::Index>(j), 0) = -response_[j];
        }
        const double floors[4] = {0, 1e-6 * scale_.span * scale_.span, 1e-3 * scale_.span,
                                  1e-3 * scale_.span};
        for (int i = 1; i < 4; ++i) {
            Vector stepped = at;
            const double h = stepFrom(at[i], floors[i]);
            stepped[i] += h;
            if (residualsAt(stepped, moved) < 0) return -1;
            jacobian.col(i) = (moved - base) / h;
        }
        return 0;
    }

  private:
    const FitSamples& samples_;
    const RecordScale& scale_;
    Vector fixed_;
    std::array<bool, 4> free_;
    const std::atomic<bool>* stop_;
    std::size_t& evaluations_;
    mutable std::vector<double> response_;
};

}  // namespace modal::fit
