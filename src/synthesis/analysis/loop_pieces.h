// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include "synthesis/analysis/frequency_polynomial.h"
#include "synthesis/analysis/loop_margins.h"

namespace modal::analysis {

// The loop's polynomials in the real frequency w:
//   N(w) = 1 - b2 w^2 + j b1 w            (the controller's numerator at s = jw)
//   Q(w) = jw (1 - a2 w^2 + j a1 w)        (the plant's denominator at s = jw)
// so that L(jw) = K N e^(-j w part) / Q and 1 + L = (Q + K N e^(-j w part)) / Q.
struct LoopPieces {
    explicit LoopPieces(const OpenLoop& loop) : k(loop.kuKe) {
        const std::complex<double> j(0, 1);
        n.c[0] = 1;
        n.c[1] = j * loop.b1;
        n.c[2] = -loop.b2;
        q.c[1] = j;
        q.c[2] = -loop.a1;
        q.c[3] = -j * loop.a2;
    }

    // N conj(Q): L(jw) is a positive multiple of it times e^(-j w part).
    FrequencyPolynomial phasePolynomial() const { return n * q.conjugate(); }

    // K^2 |N|^2 - |Q|^2, real: positive where |L| > 1.
    FrequencyPolynomial gainPolynomial() const {
        return (k * k) * (n * n.conjugate()) + std::complex<double>(-1) * (q * q.conjugate());
    }

    // The slope of G = (|F|^2 - |Q|^2) / |Q|^2 = |1 + L|^2 - 1 times |Q|^4, where
    // F = Q + K N e^(-j w tau) = (1 + L) Q: |F|^2 = |Q|^2 + K^2 |N|^2 + 2K Re(P e^(-j w tau))
    // with P = N conj(Q), so G = (K^2 U + 2K R) / V with U = |N|^2, V = |Q|^2,
    // R = Re(P e^(-j w tau)), and V^2 G' = K^2 (U'V - UV') + 2K Re([(P' - j tau P) V - P V']
    // e^(-j w tau)). Its zeros are where |1 + L|, and so 1/|1 + L|, turns. As
    // Im(C0 + C e^(-j w tau)).
    std::pair<FrequencyPolynomial, FrequencyPolynomial> sensitivitySlope(double tau) const {
        const std::complex<double> j(0, 1);
        const FrequencyPolynomial u = n * n.conjugate(), v = q * q.conjugate();
        const FrequencyPolynomial p = phasePolynomial();
        const FrequencyPolynomial plain =
            (j * k * k) * (u.derivative() * v + std::complex<double>(-1) * (u * v.derivative()));
        const FrequencyPolynomial delayed =
            (j * 2.0 * k) * ((p.derivative() + (-j * tau) * p) * v +
                             std::complex<double>(-1) * (p * v.derivative()));
        return {plain, delayed};
    }

    double k;
    FrequencyPolynomial n, q;
};

}  // namespace modal::analysis
