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

// f with the derivatives of its polynomials taken once and each polynomial evaluated over
// its nonzero coefficients only: the same values as OscillatingFunction's, computed with the
// same operations, for the many evaluations of one search. The rotation e^(-j w tau) at a
// piece's middle serves its bounds, its slope and its value there alike.
class Prepared {
  public:
    explicit Prepared(const OscillatingFunction& f)
        : c_(f.c),
          cSlope_(f.c.derivative()),
          plain_(f.plain),
          plainSlope_(f.plain.derivative()),
          cTerms_(c_.terms()),
          cSlopeTerms_(cSlope_.terms()),
          plainTerms_(plain_.terms()),
          plainSlopeTerms_(plainSlope_.terms()),
          plainImaginary_(std::all_of(plain_.c.begin(), plain_.c.end(),
                                      [](std::complex<double> z) { return z.real() == 0; })),
          tau_(f.tau) {}

    std::complex<double> rotation(double w) const { return std::polar(1.0, -w * tau_); }

    double operator()(double w) const { return valueWith(w, rotation(w)); }
    double derivative(double w) const { return slopeWith(w, rotation(w)); }

    // The value and the slope at w, whose rotation(w) is `turn`.
    double valueWith(double w, std::complex<double> turn) const {
        return std::imag(plain_.valueAt(w, plainTerms_) + c_.valueAt(w, cTerms_) * turn);
    }
    double slopeWith(double w, std::complex<double> turn) const {
        const std::complex<double> j(0, 1);
        return std::imag(plainSlope_.valueAt(w, plainSlopeTerms_) +
                         (cSlope_.valueAt(w, cSlopeTerms_) - j * tau_ * c_.valueAt(w, cTerms_)) *
                             turn);
    }

    double tau() const { return tau_; }
    const FrequencyPolynomial& c() const { return c_; }
    std::size_t cTerms() const { return cTerms_; }

    // SplitBoundsOver(plain, centre, radius).im.
    PolynomialBounds plainBoundsOver(double centre, double radius) const {
        return plainImaginary_ ? ImaginaryBoundsOver(plain_, centre, radius, plainTerms_)
                               : SplitBoundsOver(plain_, centre, radius, 1.0, plainTerms_).im;
    }

  private:
    FrequencyPolynomial c_, cSlope_, plain_, plainSlope_;
    std::size_t cTerms_, cSlopeTerms_, plainTerms_, plainSlopeTerms_;
    bool plainImaginary_;
    double tau_;
};

int signOf(double v) {
    return (v > 0) - (v < 0);
}

// The zero of f in [a, b], where f(a) and f(b) have opposite signs: Newton's steps kept
// inside a shrinking bracket, bisection where a step would leave it.
double refineZero(const Prepared& f, double a, double b, double fa) {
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

// `turn` is f.rotation(middle).
SlopeBounds slopeAndCurvatureBounds(const Prepared& f, double middle, double radius,
                                    std::complex<double> turn) {
    const double tau = f.tau();
    const PolynomialBounds plain = f.plainBoundsOver(middle, radius);
    const ComplexBounds delayed = SplitBoundsOver(f.c(), middle, radius, turn, f.cTerms());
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
    const Prepared f(function);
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
        const std::complex<double> turn = f.rotation(middle);
        const auto [slopeBound, curvatureBound] = slopeAndCurvatureBounds(f, middle, radius, turn);
        if (std::fabs(f.slopeWith(middle, turn)) > curvatureBound * radius) {
            // Monotone: one zero at a sign change, none otherwise.
            if (signChange) zeros.push_back(refineZero(f, p.a, p.b, p.fa));
            continue;
        }
        if (!signChange && std::fabs(p.fa) + std::fabs(p.fb) > slopeBound * (p.b - p.a)) continue;
        if (p.b - p.a <= kSmallestPiece * p.b || !std::isfinite(slopeBound)) {
            if (signChange) zeros.push_back(middle);
            continue;
        }
        const double fm = f.valueWith(middle, turn);
        pieces.push_back({middle, p.b, fm, p.fb});
        pieces.push_back({p.a, middle, p.fa, fm});
    }
    return zeros;
}

}  // namespace modal::analysis
