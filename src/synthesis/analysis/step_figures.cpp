// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/step_figures.h"

#include <cmath>
#include <cstddef>

namespace modal {
namespace {

// Settling into the band |1 - x| <= band over a trajectory given by `xAt(i)` at the times
// `tAt(i)`, i < count: absent when the last value lies outside, else the time of the value
// right after the last one outside (row 0 lies outside: x is 0 there).
template <typename X, typename T>
std::optional<double> settlingTime(std::size_t count, double band, X xAt, T tAt) {
    if (count == 0 || std::fabs(1 - xAt(count - 1)) > band) return std::nullopt;
    for (std::size_t i = count - 1; i-- > 0;) {
        if (std::fabs(1 - xAt(i)) > band) return tAt(i + 1);
    }
    return tAt(0);
}

double overshootOf(double peak) {
    return peak > 1 ? (peak - 1) * 100 : 0;
}

}  // namespace

StepFigures ComputeStepFigures(const Response& response) {
    StepFigures figures;
    figures.completed = response.completed;
    const auto& rows = response.rows;
    if (rows.empty()) return figures;
    figures.lastT = rows.back().t;
    if (response.completed) figures.e = response.result.e;

    std::optional<double> reached10, reached90;
    figures.peakX = rows.front().x;
    figures.peakT = rows.front().t;
    for (const ResponseRow& row : rows) {
        const double t = row.t, x = row.x, u = std::fabs(double(row.u));
        if (x > figures.peakX) {
            figures.peakX = x;
            figures.peakT = t;
        }
        if (u > figures.uMax) {
            figures.uMax = u;
            figures.uMaxT = t;
        }
        if (!reached10 && x >= 0.1) reached10 = t;
        if (!reached90 && x >= 0.9) reached90 = t;
    }
    figures.overshootPercent = overshootOf(figures.peakX);
    if (reached90) figures.riseTime = *reached90 - *reached10;
    figures.riseStartT = reached10;
    figures.riseEndT = reached90;
    const auto xAt = [&](std::size_t i) { return double(rows[i].x); };
    const auto tAt = [&](std::size_t i) { return double(rows[i].t); };
    figures.settling5 = settlingTime(rows.size(), 0.05, xAt, tAt);
    figures.settling2 = settlingTime(rows.size(), 0.02, xAt, tAt);
    figures.finalError = std::fabs(1 - double(rows.back().x));
    figures.finalT = rows.back().t;
    return figures;
}

ExactStepFigures ComputeExactStepFigures(const Response& response, const ExactTrajectory& exact) {
    ExactStepFigures figures;
    figures.completed = exact.run.completed;
    if (!figures.completed) return figures;
    figures.e = exact.run.e;
    figures.uMax = exact.run.uMax;
    // A completed run reaches every row's time; the samples stop short only if the rows
    // and the samples disagree, and then the figures cover the rows that have a sample.
    std::size_t count = std::min(response.rows.size(), exact.samples.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!exact.samples[i].reached) {
            count = i;
            break;
        }
    }
    double peak = 0;
    for (std::size_t i = 0; i < count; ++i) peak = std::fmax(peak, exact.samples[i].x);
    figures.overshootPercent = overshootOf(peak);
    figures.settling5 = settlingTime(
        count, 0.05, [&](std::size_t i) { return exact.samples[i].x; },
        [&](std::size_t i) { return double(response.rows[i].t); });
    return figures;
}

}  // namespace modal
