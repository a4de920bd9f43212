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

// f and f' with the derivatives of its polynomials formed once, and f(w) and f'(w) from one
// value of C(w) and one rotation: the very operations of OscillatingFunction's own, so the
// same numbers, in a search that takes both at thousands of points.
class ValueAndSlope {
  public:
    explicit ValueAndSlope(const OscillatingFunction& f)
        : f_(f), slopeOfC_(f.c.derivative()), slopeOfPlain_(f.plain.derivative()) {}

    double value(double w) const { return f_(w); }

    struct Both {
        double value, slope;
    };
    Both both(double w) const {
        const std::complex<double> j(0, 1);
        const std::complex<double> rotation = std::polar(1.0, -w * f_.tau);
        const std::complex<double> delayed = f_.c(w);
        return {std::imag(f_.plain(w) + delayed * rotation),
                std::imag(slopeOfPlain_(w) + (slopeOfC_(w) - j * f_.tau * delayed) * rotation)};
    }

  private:
    const OscillatingFunction& f_;
    FrequencyPolynomial slopeOfC_, slopeOfPlain_;
};

// The zero of f in [a, b], where f(a) and f(b) have opposite signs: Newton's steps kept
// inside a shrinking bracket, bisection where a step would leave it.
double refineZero(const ValueAndSlope& f, double a, double b, double fa) {
    double w = 0.5 * (a + b);
    for (int i = 0; i < 200 && b - a > kRootTolerance * b; ++i) {
        const auto [fw, slope] = f.both(w);
        if (fw == 0) return w;
        if (signOf(fw) == signOf(fa)) {
            a = w;
            fa = fw;
        } else {
            b = w;
        }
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

// Bounds of |f'| and |f''| over |w - middle| <= radius. With h = w - middle, the delayed part
// is Im(C(w) e^(-j w tau)) = V(h) cos(h tau) - U(h) sin(h tau), where U + jV = C(middle + h)
// e^(-j middle tau): the phase at the middle is taken out, so the part of C in phase with the
// real axis there (often by far the larger, as where L stays near -1 over decades) counts
// only through |sin(h tau)| <= radius tau, while |cos| <= 1. Differentiating twice:
//   f'  = V' c - tau V s - U' s - tau U c
//   f'' = V'' c - 2 tau V' s - tau^2 V c - U'' s - 2 tau U' c + tau^2 U s,
// and the plain part adds the bounds of Im C0's derivatives.
struct SlopeBounds {
    double slope, curvature;
};

SlopeBounds slopeAndCurvatureBounds(const OscillatingFunction& f, double middle, double radius) {
    const double tau = f.tau;
    const PolynomialBounds plain = SplitBoundsOver(f.plain, middle, radius).im;
    const ComplexBounds delayed =
        SplitBoundsOver(f.c, middle, radius, std::polar(1.0, -middle * tau));
    const PolynomialBounds& u = delayed.re;
    const PolynomialBounds& v = delayed.im;
    const double sine = std::min(1.0, radius * tau);
    return {plain.slope + v.slope + tau * v.value * sine + u.slope * sine + tau * u.value,
            plain.curvature + v.curvature + 2 * tau * v.slope * sine + tau * tau * v.value +
                u.curvature * sine + 2 * tau * u.slope + tau * tau * u.value * sine};
}

}  // namespace

double OscillatingFunction::operator()(double w) const {
    return std::imag(plain(w) + c(w) * std::polar(1.0, -w * tau));
}

double OscillatingFunction::derivative(double w) const {
    const std::complex<double> j(0, 1);
    return std::imag(plain.derivative()(w) +
                     (c.derivative()(w) - j * tau * c(w)) * std::polar(1.0, -w * tau));
}

std::vector<double> FindSignChanges(const OscillatingFunction& function, double low, double high,
                                    int pointsPerDecade) {
    const ValueAndSlope f(function);
    std::vector<double> zeros;
    if (!(low > 0) || !(high > low)) return zeros;
    const std::vector<double> grid = logGrid(low, high, pointsPerDecade);
    std::vector<Piece> pieces;
    for (std::size_t i = grid.size() - 1; i-- > 0;) {
        pieces.push_back({grid[i], grid[i + 1], f.value(grid[i]), f.value(grid[i + 1])});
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
            if (above < p.b) pieces.push_back({above, p.b, f.value(above), p.fb});
            continue;
        }
        // A zero exactly at the right end belongs to the next piece (or lies outside).
        const bool signChange = p.fb != 0 && signOf(p.fa) != signOf(p.fb);
        const double middle = 0.5 * (p.a + p.b), radius = 0.5 * (p.b - p.a);
        const auto [slopeBound, curvatureBound] = slopeAndCurvatureBounds(function, middle, radius);
        const ValueAndSlope::Both atMiddle = f.both(middle);
        if (std::fabs(atMiddle.slope) > curvatureBound * radius) {
            // Monotone: one zero at a sign change, none otherwise.
            if (signChange) zeros.push_back(refineZero(f, p.a, p.b, p.fa));
            continue;
        }
        if (!signChange && std::fabs(p.fa) + std::fabs(p.fb) > slopeBound * (p.b - p.a)) continue;
        if (p.b - p.a <= kSmallestPiece * p.b || !std::isfinite(slopeBound)) {
            if (signChange) zeros.push_back(middle);
            continue;
        }
        pieces.push_back({middle, p.b, atMiddle.value, p.fb});
        pieces.push_back({p.a, middle, p.fa, atMiddle.value});
    }
    return zeros;
}

}  // namespace modal::analysis
