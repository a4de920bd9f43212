// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>

namespace modal {

using Complex = std::complex<double>;

// Divided differences of the exponential at complex points, accurate also where the points
// come together (where they meet, the difference becomes the derivative). These are what
// the exact solution of a chain of lags over one interval is made of; the plain formulas
// lose every digit when two lags are nearly equal.

// exp[a, b] = (e^a - e^b) / (a - b).
Complex ExpDividedDifference(Complex a, Complex b);

// exp[a, b, c] = (exp[a, b] - exp[b, c]) / (a - c).
Complex ExpDividedDifference(Complex a, Complex b, Complex c);

}  // namespace modal
