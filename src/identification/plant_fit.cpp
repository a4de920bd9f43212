// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/plant_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "identification/fit_residuals.h"
#include "identification/fit_statistics.h"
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
constexpr Eigen::Index kShapeEvaluations = 200;
constexpr Eigen::Index kPolishEvaluations = 400;
// The polish ends when a step changes the parameters by less than this, relatively.
constexpr double kPolishTolerance = 1e-10;
// A lag or dead time below this share of the record (squared for a2) is also tried at 0.
constexpr double kNearZero = 0.02;

using fit::FitSamples;
using fit::Matrix;
using fit::PlantResiduals;
using fit::RecordScale;
using fit::ShapeResiduals;
using fit::Vector;

void checkStop(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw CommandInterrupted();
}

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

}  // namespace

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
    fit.halfWidths = fit::IntervalHalfWidths(samples, scale, best.parameters, best.squares,
                                             std::max<std::size_t>(prepared.firstChange, 1),
                                             fit.attempts.evaluations);
    fit::DescribeFit(record, samples, fit);
    return fit;
}

}  // namespace modal
