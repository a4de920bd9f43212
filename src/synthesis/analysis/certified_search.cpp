// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/certified_search.h"

#include <algorithm>
#include <cmath>

namespace modal::analysis {
namespace {

constexpr double kRootTolerance = 1e-13;  // relative width at which a zero is settled
constexpr double kSmallestPiece = 1e-14;  // relative width below which a piece is not cut

// The log-spaced cuts of [low, high], both ends included.
std::vector<double> logGrid(double low, double high, int pointsPerDecade) {
    const double decades = std::log10(high / low);
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(decades * std::max(1, pointsPerDecade))));
    std::vector<double> grid(static_cast<std::size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        grid[static_cast<std::size_t>(i)] = low * std::pow(high / low, double(i) / pieces);
    grid.front() = low;
    grid.back() = high;
    return grid;
}

int signOf(double v) {
    return (v > 0) - (v < 0);
}

// The zero of f in [a, b], where f(a) and f(b) have opposite signs: Newton's steps kept
// inside a shrinking bracket, bisection where a step would leave it.
double refineZero(const OscillatingFunction& f, double a, double b, double fa) {
    double w = 0.5 * (a + b);
    for (int i = 0; i < 200 && b - a > kRootTolerance * b; ++i) {
        const double fw = f(w);
        if (fw == 0) return w;
        if (signOf(fw) == signOf(fa)) {
            a = w;
            fa = fw;
        } else {
            b = w;
        }
        const double slope = f.derivative(w);
        double next = slope != 0 ? w - fw / slope : 0.5 * (a + b);
        if (!(next > a && next < b)) next = 0.5 * (a + b);
        if (std::fabs(next - w) <= kRootTolerance * 0.25 * w) return next;
        w = next;
    }
    return 0.5 * (a + b);
}

struct Piece {
    double a, b, fa, fb;
};

}  // namespace

double OscillatingFunction::operator()(double w) const {
    return std::imag(plain(w) + c(w) * std::polar(1.0, -w * tau));
}

double OscillatingFunction::derivative(double w) const {
    const std::complex<double> j(0, 1);
    return std::imag(plain.derivative()(w) +
                     (c.derivative()(w) - j * tau * c(w)) * std::polar(1.0, -w * tau));
}

std::vector<double> FindSignChanges(const OscillatingFunction& f, double low, double high,
                                    int pointsPerDecade) {
    std::vector<double> zeros;
    if (!(low > 0) || !(high > low)) return zeros;
    const std::vector<double> grid = logGrid(low, high, pointsPerDecade);
    std::vector<Piece> pieces;
    for (std::size_t i = grid.size() - 1; i-- > 0;) {
        pieces.push_back({grid[i], grid[i + 1], f(grid[i]), f(grid[i + 1])});
    }
    // Depth first from the low end, so that the zeros come out ascending. A piece is cut
    // at most ~45 times before it reaches the smallest width; the budget only guards
    // against equations that rounding makes undecidable everywhere (never met in practice).
    long budget = 4'000'000;
    while (!pieces.empty() && --budget > 0) {
        const Piece p = pieces.back();
        pieces.pop_back();
        if (p.fa == 0) {
            // A zero exactly at a cut: taken once, and the search goes on just above it (a
            // zero closer than that is the same crossing to the accuracy asked for).
            zeros.push_back(p.a);
            const double above = p.a * (1 + 1e-13);
            if (above < p.b) pieces.push_back({above, p.b, f(above), p.fb});
            continue;
        }
        // A zero exactly at the right end belongs to the next piece (or lies outside).
        const bool signChange = p.fb != 0 && signOf(p.fa) != signOf(p.fb);
        const double middle = 0.5 * (p.a + p.b), radius = 0.5 * (p.b - p.a);
        const PolynomialBounds c = BoundsOver(f.c, middle, radius);
        const PolynomialBounds c0 = BoundsOver(f.plain, middle, radius);
        const double slopeBound = c0.slope + c.slope + f.tau * c.value;
        const double curvatureBound =
            c0.curvature + c.curvature + 2 * f.tau * c.slope + f.tau * f.tau * c.value;
        if (std::fabs(f.derivative(middle)) > curvatureBound * radius) {
            // Monotone: one zero at a sign change, none otherwise.
            if (signChange) zeros.push_back(refineZero(f, p.a, p.b, p.fa));
            continue;
        }
        if (!signChange && std::fabs(p.fa) + std::fabs(p.fb) > slopeBound * (p.b - p.a)) continue;
        if (p.b - p.a <= kSmallestPiece * p.b || !std::isfinite(slopeBound)) {
            if (signChange) zeros.push_back(middle);
            continue;
        }
        const double fm = f(middle);
        pieces.push_back({middle, p.b, fm, p.fb});
        pieces.push_back({p.a, middle, p.fa, fm});
    }
    return zeros;
}

}  // namespace modal::analysis
