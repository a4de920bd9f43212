// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/exp_divided_differences.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace modal {
namespace {

// Below this distance between the points the differences are summed as power series: the
// terms fall at least as fast as 1/n!, so 24 of them reach double precision.
constexpr double kClusterRadius = 1.0;
constexpr int kSeriesTerms = 24;

// (e^z - 1) / z, with its limit 1 at z = 0.
Complex expm1Ratio(Complex z) {
    if (std::abs(z) >= kClusterRadius) return (std::exp(z) - 1.0) / z;
    Complex sum = 0, term = 1;
    for (int n = 1; n <= kSeriesTerms; ++n) {
        term /= static_cast<double>(n);  // z^(n-1) / n!
        sum += term;
        term *= z;
    }
    return sum;
}

// exp[0, p, q] for |p|, |q| < 1: the sum over k of h_k(p, q) / (k + 2)!, where h_k is the
// sum of all products p^i q^(k-i).
Complex clusterSecondDifference(Complex p, Complex q) {
    Complex h = 1, qPower = 1, sum = 0;
    double factorial = 2;  // (k + 2)!
    for (int k = 0; k < kSeriesTerms; ++k) {
        sum += h / factorial;
        qPower *= q;
        h = p * h + qPower;
        factorial *= static_cast<double>(k + 3);
    }
    return sum;
}

// The point of larger real part first: the exponential is factored out at it, so that what
// remains cannot overflow.
void largerRealFirst(Complex& a, Complex& b) {
    if (b.real() > a.real()) std::swap(a, b);
}

}  // namespace

Complex ExpDividedDifference(Complex a, Complex b) {
    largerRealFirst(a, b);
    return std::exp(a) * expm1Ratio(b - a);
}

Complex ExpDividedDifference(Complex a, Complex b, Complex c) {
    const double ab = std::abs(a - b), bc = std::abs(b - c), ac = std::abs(a - c);
    if (std::max({ab, bc, ac}) < kClusterRadius) {
        largerRealFirst(a, b);
        largerRealFirst(a, c);
        return std::exp(a) * clusterSecondDifference(b - a, c - a);
    }
    // The two points farthest apart in the denominator: at least kClusterRadius, so the
    // difference of the first differences loses little.
    if (ab >= bc && ab >= ac)
        return (ExpDividedDifference(a, c) - ExpDividedDifference(c, b)) / (a - b);
    if (bc >= ac) return (ExpDividedDifference(b, a) - ExpDividedDifference(a, c)) / (b - c);
    return (ExpDividedDifference(a, b) - ExpDividedDifference(b, c)) / (a - c);
}

}  // namespace modal
