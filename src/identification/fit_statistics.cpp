// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/fit_statistics.h"

#include <cmath>
#include <limits>

namespace modal {
namespace fit {

// Half widths of the 95% intervals from the Jacobian J at the optimum and the residuals'
// variance s². The output's rest level is the mean of the `restSamples` samples before the
// step, noisy as well: its error shifts every deviation alike, and so moves the parameters by
// (JᵀJ)⁻¹Jᵀ1 times it. The covariance is therefore s²·((JᵀJ)⁻¹ + v·vᵀ / restSamples) with
// v = (JᵀJ)⁻¹Jᵀ1.
std::array<double, 4> IntervalHalfWidths(const FitSamples& samples, const RecordScale& scale,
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

void DescribeFit(const StepRecord& record, const FitSamples& samples, PlantFit& fit) {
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

}  // namespace fit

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

}  // namespace modal
