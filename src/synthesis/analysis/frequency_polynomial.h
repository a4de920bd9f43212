// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <cstddef>

namespace modal::analysis {

// A polynomial in the real frequency w with complex coefficients, degree below kTerms:
// the pieces of L(jw) are such polynomials times e^(-j w part), and so are the products the
// margins' equations need (the slope of |1 + L|^2 reaches degree 11).
inline constexpr std::size_t kTerms = 12;

struct FrequencyPolynomial {
    std::array<std::complex<double>, kTerms> c{};  // c[k] multiplies w^k

    std::complex<double> operator()(double w) const {
        std::complex<double> sum = 0;
        for (std::size_t k = kTerms; k-- > 0;) sum = sum * w + c[k];
        return sum;
    }
    // The derivative with respect to w.
    FrequencyPolynomial derivative() const {
        FrequencyPolynomial d;
        for (std::size_t k = 1; k < kTerms; ++k) d.c[k - 1] = c[k] * double(k);
        return d;
    }
    // Coefficients of the same polynomial in (w - at): its Taylor coefficients at `at`.
    FrequencyPolynomial shiftedTo(double at) const {
        FrequencyPolynomial t = *this;
        for (std::size_t i = 0; i < kTerms; ++i) {
            for (std::size_t k = kTerms - 1; k > i; --k) t.c[k - 1] += at * t.c[k];
        }
        return t;
    }
    FrequencyPolynomial conjugate() const {
        FrequencyPolynomial r;
        for (std::size_t k = 0; k < kTerms; ++k) r.c[k] = std::conj(c[k]);
        return r;
    }
};

// The product; the caller keeps the degrees' sum below kTerms.
inline FrequencyPolynomial operator*(const FrequencyPolynomial& p, const FrequencyPolynomial& q) {
    FrequencyPolynomial r;
    for (std::size_t i = 0; i < kTerms; ++i) {
        for (std::size_t k = 0; i + k < kTerms; ++k) r.c[i + k] += p.c[i] * q.c[k];
    }
    return r;
}

inline FrequencyPolynomial operator+(FrequencyPolynomial p, const FrequencyPolynomial& q) {
    for (std::size_t k = 0; k < kTerms; ++k) p.c[k] += q.c[k];
    return p;
}

inline FrequencyPolynomial operator*(std::complex<double> a, FrequencyPolynomial p) {
    for (auto& coefficient : p.c) coefficient *= a;
    return p;
}

// Bounds of |p|, |p'| and |p''| over |w - centre| <= radius, from the Taylor coefficients
// at the centre: sum |t_k| r^k and its derivatives in r. Exact polynomials, so the bounds
// hold for every w of the interval.
struct PolynomialBounds {
    double value = 0, slope = 0, curvature = 0;
};

inline PolynomialBounds BoundsOver(const FrequencyPolynomial& p, double centre, double radius) {
    const FrequencyPolynomial t = p.shiftedTo(centre);
    PolynomialBounds b;
    double power = 1;   // radius^k
    double lower = 0;   // radius^(k - 1)
    double lowest = 0;  // radius^(k - 2)
    for (std::size_t k = 0; k < kTerms; ++k) {
        const double a = std::abs(t.c[k]);
        b.value += a * power;
        b.slope += a * double(k) * lower;
        b.curvature += a * double(k * (k > 0 ? k - 1 : 0)) * lowest;
        lowest = lower;
        lower = power;
        power *= radius;
    }
    return b;
}

}  // namespace modal::analysis
