// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal {

// A quantity over one integration step as a cubic in the step's own time s in [0, 1]
// (t = t0 + s * h): the dense output of the exact check. Built by cubic Hermite
// interpolation from the values and time derivatives at both ends, it is exact to
// O(h^4), the order of RK4, and its integral to O(h^5) per step.
struct StepCubic {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0;  // p(s) = c0 + c1 s + c2 s^2 + c3 s^3

    // The cubic with p(0) = v0, p(1) = v1 and time derivatives d0, d1 at the ends of a
    // step of length h.
    static StepCubic hermite(double v0, double d0, double v1, double d1, double h);

    double at(double s) const { return ((c3 * s + c2) * s + c1) * s + c0; }

    // The integral of p over [0, s].
    double integralTo(double s) const {
        return (((c3 / 4 * s + c2 / 3) * s + c1 / 2) * s + c0) * s;
    }

    // The points of the open interval (a, b) where p' vanishes, ascending, into `out`;
    // returns how many (0 to 2). Between them and the ends p is monotone.
    int turningPoints(double a, double b, double out[2]) const;
};

// The integral of |1 - p(s)| over [0, sEnd] (in units of s), split where 1 - p changes
// sign so that each piece is integrated exactly.
double IntegralOfDistanceFromOne(const StepCubic& p, double sEnd);

// The larger of `knownPeak` and the largest |p(s)| over [0, sEnd] (found at the ends or
// the turning points between them).
double PeakMagnitude(const StepCubic& p, double sEnd, double knownPeak);

}  // namespace modal
