// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/plant_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "model/command_error.h"

namespace modal {
namespace {

// The dead-time search runs on at most this many samples (every k-th): its cost then does not
// grow with the record, and the polish that follows uses them all.
constexpr std::size_t kSearchSamples = 400;
// The grid's best points are polished on at most this many samples; the best of them is then
// polished once more on all of them, from so near its optimum that few steps are left.
constexpr std::size_t kPolishSamples = 20'000;
// Points of the dead-time grid at most; fewer when the sampling is coarser.
constexpr std::size_t kMaxDeadTimes = 48;
// How many of the grid's local minima are polished.
constexpr std::size_t kPolished = 3;
// The dead time searched is at most this share of the record after the input's change.
constexpr double kDeadTimeShare = 0.5;
// Relative step of the forward differences.
constexpr double kDifferenceStep = 1e-7;
constexpr Eigen::Index kShapeEvaluations = 200;
constexpr Eigen::Index kPolishEvaluations = 400;
// The polish ends when a step changes the parameters by less than this, relatively.
constexpr double kPolishTolerance = 1e-10;
// A lag or dead time below this share of the record (squared for a2) is also tried at 0.
constexpr double kNearZero = 0.02;

using Vector = Eigen::VectorXd;
using Matrix = Eigen::MatrixXd;

// The samples a fit compares with: their times and their output's distance from its rest.
struct FitSamples {
    std::span<const InputChange> changes;
    std::vector<double> times;
    std::vector<double> deviations;
    const std::function<void()>* tick = nullptr;  // told of each evaluation of the model
};

void tell(const FitSamples& samples) {
    if (samples.tick != nullptr && *samples.tick) (*samples.tick)();
}

// Time scales of a record, for the grid and for the differences' steps.
struct RecordScale {
    double span = 1;      // from the first change to the last sample
    double sampling = 1;  // median sampling interval
};

void checkStop(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw CommandInterrupted();
}

// Ku that fits a unit response best, in closed form; 0 for a response that stays at rest.
double bestGain(std::span<const double> response, std::span<const double> deviations) {
    double across = 0, square = 0;
    for (std::size_t j = 0; j < response.size(); ++j) {
        across += response[j] * deviations[j];
        square += response[j] * response[j];
    }
    return square > 0 ? across / square : 0;
}

// A step for the forward difference of a parameter from `value` on (never below 0).
double stepFrom(double value, double floor) {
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

bool settled(Eigen::LevenbergMarquardtSpace::Status status) {
    using namespace Eigen::LevenbergMarquardtSpace;
    switch (status) {
        case RelativeReductionTooSmall:
        case RelativeErrorTooSmall:
        case RelativeErrorAndReductionTooSmall:
        case CosinusTooSmall:
        case FtolTooSmall:
        case XtolTooSmall:
        case GtolTooSmall:
            return true;
        default:
            return false;
    }
}

RecordScale scaleOf(const StepRecord& record, const PreparedRecord& prepared) {
    const std::vector<StepSample>& samples = record.samples;
    RecordScale scale;
    scale.span =
        std::max(samples.back().t - prepared.changes.front().t, std::numeric_limits<double>::min());
    std::vector<double> intervals(samples.size() - 1);
    for (std::size_t k = 0; k + 1 < samples.size(); ++k)
        intervals[k] = samples[k + 1].t - samples[k].t;
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    scale.sampling = *middle;
    return scale;
}

// Every k-th sample, and the last, so that the search sees the whole record.
FitSamples thinned(const FitSamples& all, std::size_t most) {
    const std::size_t count = all.times.size();
    const std::size_t stride = (count + most - 1) / most;
    if (stride <= 1) return all;
    FitSamples few{all.changes, {}, {}, all.tick};
    for (std::size_t j = 0; j < count; j += stride) {
        few.times.push_back(all.times[j]);
        few.deviations.push_back(all.deviations[j]);
    }
    if (few.times.back() != all.times.back()) {
        few.times.push_back(all.times.back());
        few.deviations.push_back(all.deviations.back());
    }
    return few;
}

// The lag from the input's change to the output's ramp, read off the record's last quarter
// (a straight line through it meets the rest level there): a start for the lags. A fifth of
// the record when the input changes more than once or the line says nothing.
double rampLag(const FitSamples& samples, const RecordScale& scale) {
    const double fallback = 0.2 * scale.span;
    if (samples.changes.size() != 1) return fallback;
    const std::size_t count = samples.times.size();
    const std::size_t from = count - std::max<std::size_t>(count / 4, 2);
    double mt = 0, mx = 0;
    for (std::size_t j = from; j < count; ++j) {
        mt += samples.times[j];
        mx += samples.deviations[j];
    }
    const double n = static_cast<double>(count - from);
    mt /= n;
    mx /= n;
    double stt = 0, stx = 0;
    for (std::size_t j = from; j < count; ++j) {
        stt += (samples.times[j] - mt) * (samples.times[j] - mt);
        stx += (samples.times[j] - mt) * samples.deviations[j];
    }
    if (stt <= 0 || stx == 0) return fallback;
    const double slope = stx / stt;
    const double lag = mt - mx / slope - samples.changes.front().t;
    return lag > 0 && lag < scale.span ? lag : fallback;
}

// One point of the dead-time grid, fitted.
struct GridPoint {
    double part = 0;
    double a2 = 0;
    double a1 = 0;
    double gain = 0;
    double squares = std::numeric_limits<double>::infinity();
};

// Fits the shape at a fixed dead time from `start`; the result keeps the lower sum of squares.
void fitShape(const FitSamples& samples, const RecordScale& scale, const std::atomic<bool>* stop,
              std::size_t& evaluations, GridPoint& point, Vector start) {
    ShapeResiduals residuals(samples, point.part, scale, stop, evaluations);
    Eigen::LevenbergMarquardt<ShapeResiduals> solver(residuals);
    solver.setMaxfev(kShapeEvaluations);
    const auto status = solver.minimize(start);
    if (status == Eigen::LevenbergMarquardtSpace::UserAsked) throw CommandInterrupted();
    start = start.cwiseMax(0.0);
    Vector values(residuals.values());
    residuals(start, values);
    const double squares = values.squaredNorm();
    if (std::isfinite(squares) && squares < point.squares) {
        point = {point.part, start[0], start[1], residuals.gain, squares};
    }
}

std::vector<GridPoint> searchDeadTimes(const FitSamples& all, const RecordScale& scale,
                                       const std::atomic<bool>* stop, FitAttempts& attempts) {
    const FitSamples samples = thinned(all, kSearchSamples);
    const double partMax = kDeadTimeShare * scale.span;
    const std::size_t count = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(partMax / scale.sampling)) + 1, 2, kMaxDeadTimes);
    const double lag = rampLag(samples, scale);
    std::vector<GridPoint> grid(count);
    for (std::size_t g = 0; g < count; ++g) {
        checkStop(stop);
        GridPoint& point = grid[g];
        point.part = partMax * static_cast<double>(g) / static_cast<double>(count - 1);
        // Two starts: the lags the ramp tells for this dead time, and the last point's fit,
        // which follows a valley of the sum of squares as the dead time grows.
        const double a1 = std::max(lag - point.part, 0.01 * scale.span);
        fitShape(samples, scale, stop, attempts.evaluations, point, Vector{{a1 * a1 / 8, a1}});
        if (g > 0 && std::isfinite(grid[g - 1].squares)) {
            fitShape(samples, scale, stop, attempts.evaluations, point,
                     Vector{{grid[g - 1].a2, grid[g - 1].a1}});
        }
    }
    attempts.deadTimes = count;
    attempts.deadTimeMax = partMax;
    return grid;
}

// The grid's local minima of the sum of squares, best first.
std::vector<GridPoint> bestMinima(const std::vector<GridPoint>& grid) {
    std::vector<GridPoint> minima;
    for (std::size_t g = 0; g < grid.size(); ++g) {
        const bool belowLeft = g == 0 || grid[g].squares <= grid[g - 1].squares;
        const bool belowRight = g + 1 == grid.size() || grid[g].squares <= grid[g + 1].squares;
        if (belowLeft && belowRight && std::isfinite(grid[g].squares)) minima.push_back(grid[g]);
    }
    std::sort(minima.begin(), minima.end(),
              [](const GridPoint& a, const GridPoint& b) { return a.squares < b.squares; });
    if (minima.size() > kPolished) minima.resize(kPolished);
    return minima;
}

struct Polished {
    Vector parameters;
    double squares = std::numeric_limits<double>::infinity();
    bool settled = false;
    std::array<bool, 4> free{true, true, true, true};  // those not held at 0
};

// Levenberg–Marquardt from `start` over the parameters that are `free`, the others held.
Polished polishFrom(const FitSamples& samples, const RecordScale& scale, const Vector& start,
                    std::array<bool, 4> free, const std::atomic<bool>* stop,
                    std::size_t& evaluations) {
    PlantResiduals residuals(samples, scale, start, free, stop, evaluations);
    Eigen::LevenbergMarquardt<PlantResiduals> solver(residuals);
    solver.setMaxfev(kPolishEvaluations);
    solver.setXtol(kPolishTolerance);
    solver.setFtol(kPolishTolerance * kPolishTolerance);
    Vector values = residuals.freeOf(start);
    const auto status = solver.minimize(values);
    if (status == Eigen::LevenbergMarquardtSpace::UserAsked) throw CommandInterrupted();
    Polished polished{residuals.full(values), 0, settled(status), free};
    Vector r(residuals.values());
    residuals.residualsAt(polished.parameters, r);
    polished.squares = r.squaredNorm();
    return polished;
}

// The joint polish from a grid point. A lag or dead time that ends near 0 may belong at 0,
// where the solver creeps (a short lag and the dead time shift the response alike): it is
// also tried at 0 with the others polished, and kept there when that fits at least as well.
Polished polish(const FitSamples& samples, const RecordScale& scale, const GridPoint& start,
                const std::atomic<bool>* stop, std::size_t& evaluations) {
    Polished best = polishFrom(samples, scale, Vector{{start.gain, start.a2, start.a1, start.part}},
                               {true, true, true, true}, stop, evaluations);
    const double nearZero[4] = {0, kNearZero * scale.span * scale.span, kNearZero * scale.span,
                                kNearZero * scale.span};
    std::array<bool, 4> free{true, true, true, true};
    for (int i = 1; i < 4; ++i) {
        if (best.parameters[i] > nearZero[i]) continue;
        free[static_cast<std::size_t>(i)] = false;
        Vector bound = best.parameters;
        bound[i] = 0;
        Polished tried = polishFrom(samples, scale, bound, free, stop, evaluations);
        if (std::isfinite(tried.squares) && tried.squares <= best.squares) {
            best = std::move(tried);
        } else {
            free[static_cast<std::size_t>(i)] = true;
        }
    }
    return best;
}

// Half widths of the 95% intervals from the Jacobian J at the optimum and the residuals'
// variance s². The output's rest level is the mean of the `restSamples` samples before the
// step, noisy as well: its error shifts every deviation alike, and so moves the parameters by
// (JᵀJ)⁻¹Jᵀ1 times it. The covariance is therefore s²·((JᵀJ)⁻¹ + v·vᵀ / restSamples) with
// v = (JᵀJ)⁻¹Jᵀ1.
std::array<double, 4> intervalHalfWidths(const FitSamples& samples, const RecordScale& scale,
                                         const Vector& parameters, double squares,
                                         std::size_t restSamples, std::size_t& evaluations) {
    PlantResiduals residuals(samples, scale, parameters, {true, true, true, true}, nullptr,
                             evaluations);
    Matrix jacobian(residuals.values(), 4);
    residuals.fullJacobian(parameters, jacobian);
    const std::size_t freedom = samples.times.size() - 4;
    const double variance = squares / static_cast<double>(freedom);
    // The columns scaled to unit length first: Ku's and the lags' differ by orders of
    // magnitude, which would make a well-determined problem look singular.
    Vector norms = jacobian.colwise().norm().transpose();
    std::array<double, 4> halfWidths;
    halfWidths.fill(std::numeric_limits<double>::infinity());
    if (!(norms.array() > 0).all()) return halfWidths;
    const Matrix scaled = jacobian * norms.cwiseInverse().asDiagonal();
    const Eigen::FullPivLU<Matrix> lu(scaled.transpose() * scaled);
    if (!lu.isInvertible()) return halfWidths;
    const Matrix inverse =
        norms.cwiseInverse().asDiagonal() * lu.inverse() * norms.cwiseInverse().asDiagonal();
    const Vector shift = inverse * (jacobian.transpose() * Vector::Ones(jacobian.rows()));
    const Matrix covariance =
        variance * (inverse + shift * shift.transpose() / static_cast<double>(restSamples));
    const double quantile = StudentQuantile975(freedom);
    for (int i = 0; i < 4; ++i) {
        const double c = covariance(i, i);
        if (std::isfinite(c) && c >= 0)
            halfWidths[static_cast<std::size_t>(i)] = quantile * std::sqrt(c);
    }
    return halfWidths;
}

void describeFit(const StepRecord& record, const FitSamples& samples, PlantFit& fit) {
    std::vector<double> response(samples.times.size());
    UnitHeldInputResponse(samples.changes, samples.times, fit.plant.a2, fit.plant.a1,
                          fit.plant.part, response);
    fit.model.resize(response.size());
    double squares = 0, spread = 0, mean = 0;
    for (const StepSample& sample : record.samples) mean += sample.x;
    mean /= static_cast<double>(record.samples.size());
    for (std::size_t j = 0; j < response.size(); ++j) {
        fit.model[j] = fit.outputBase + fit.plant.Ku * response[j];
        const double x = record.samples[j].x;
        squares += (x - fit.model[j]) * (x - fit.model[j]);
        spread += (x - mean) * (x - mean);
    }
    fit.rms = std::sqrt(squares / static_cast<double>(response.size()));
    fit.match = spread > 0 ? 100 * (1 - std::sqrt(squares / spread)) : (squares == 0 ? 100 : 0);
}

}  // namespace

double StudentQuantile975(std::size_t degrees) {
    static constexpr double kSmall[] = {12.706204736, 4.302652730, 3.182446305, 2.776445105};
    if (degrees == 0) return std::numeric_limits<double>::infinity();
    if (degrees <= 4) return kSmall[degrees - 1];
    // The Cornish–Fisher expansion about the normal quantile: within 1e-4 from 5 degrees on.
    const double z = 1.959963984540054, n = static_cast<double>(degrees);
    const double z2 = z * z;
    return z + z * (z2 + 1) / (4 * n) + z * ((5 * z2 + 16) * z2 + 3) / (96 * n * n) +
           z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * n * n * n) +
           z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) / (92160 * n * n * n * n);
}

PlantFit FitPlant(const StepRecord& record, const std::atomic<bool>* stop,
                  const std::function<void()>& tick) {
    const PreparedRecord prepared = PrepareRecord(record);
    PlantFit fit;
    fit.outputBase = prepared.outputBase;
    if (prepared.changes.empty() || record.samples.size() < 5) {
        fit.failure = FitFailure::NoStep;
        return fit;
    }
    FitSamples samples{prepared.changes, {}, {}, &tick};
    samples.times.reserve(record.samples.size());
    samples.deviations.reserve(record.samples.size());
    for (const StepSample& sample : record.samples) {
        samples.times.push_back(sample.t);
        samples.deviations.push_back(sample.x - prepared.outputBase);
    }
    const RecordScale scale = scaleOf(record, prepared);
    const std::vector<GridPoint> minima =
        bestMinima(searchDeadTimes(samples, scale, stop, fit.attempts));
    const FitSamples few = thinned(samples, kPolishSamples);
    Polished best;
    for (const GridPoint& start : minima) {
        checkStop(stop);
        Polished polished = polish(few, scale, start, stop, fit.attempts.evaluations);
        ++fit.attempts.polished;
        if (std::isfinite(polished.squares) && polished.squares < best.squares)
            best = std::move(polished);
    }
    if (few.times.size() < samples.times.size() && std::isfinite(best.squares)) {
        best =
            polishFrom(samples, scale, best.parameters, best.free, stop, fit.attempts.evaluations);
    }
    if (!std::isfinite(best.squares)) {
        fit.failure = FitFailure::NotFinite;
        return fit;
    }
    fit.plant = {best.parameters[0], best.parameters[1], best.parameters[2], best.parameters[3]};
    if (fit.plant.Ku == 0) {
        fit.failure = FitFailure::ZeroGain;
        return fit;
    }
    if (!best.settled) fit.failure = FitFailure::TooManyAttempts;
    fit.halfWidths = intervalHalfWidths(samples, scale, best.parameters, best.squares,
                                        std::max<std::size_t>(prepared.firstChange, 1),
                                        fit.attempts.evaluations);
    describeFit(record, samples, fit);
    return fit;
}

}  // namespace modal
