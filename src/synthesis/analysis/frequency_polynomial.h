// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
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
    // The number of coefficients up to the last that is not 0 (the degree plus 1).
    std::size_t terms() const {
        std::size_t n = kTerms;
        while (n > 0 && c[n - 1] == 0.0) --n;
        return n;
    }
    // Coefficients of the same polynomial in (w - at): its Taylor coefficients at `at`. The
    // coefficients above the degree stay 0 for a finite `at` and add nothing below it, so
    // they are left out.
    FrequencyPolynomial shiftedTo(double at) const {
        FrequencyPolynomial t = *this;
        const std::size_t n = terms();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            for (std::size_t k = n - 1; k > i; --k) t.c[k - 1] += at * t.c[k];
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

// Bounds of a real polynomial's |value|, |slope| and |curvature| over an interval.
struct PolynomialBounds {
    double value = 0, slope = 0, curvature = 0;
};

// Bounds of the real and the imaginary part of p(w) * rotation (|rotation| = 1), and of their
// derivatives, over |w - centre| <= radius: sum |t_k| r^k and its derivatives in r, from the
// real and the imaginary parts of the rotated Taylor coefficients t_k. Much tighter than
// bounds of |p| where p * rotation is nearly real (or imaginary) while its other part is
// large. Exact polynomials, so the bounds hold for every w of the interval.
struct ComplexBounds {
    PolynomialBounds re, im;
};

inline ComplexBounds SplitBoundsOver(const FrequencyPolynomial& p, double centre, double radius,
                                     std::complex<double> rotation = 1.0) {
    const FrequencyPolynomial t = p.shiftedTo(centre);
    ComplexBounds b;
    double power = 1, lower = 0, lowest = 0;
    for (std::size_t k = 0; k < kTerms; ++k) {
        const std::complex<double> rotated = t.c[k] * rotation;
        const double re = std::fabs(rotated.real()), im = std::fabs(rotated.imag());
        const double slope = double(k) * lower;
        const double curvature = double(k * (k > 0 ? k - 1 : 0)) * lowest;
        b.re.value += re * power;
        b.re.slope += re * slope;
        b.re.curvature += re * curvature;
        b.im.value += im * power;
        b.im.slope += im * slope;
        b.im.curvature += im * curvature;
        lowest = lower;
        lower = power;
        power *= radius;
    }
    return b;
}

}  // namespace modal::analysis
