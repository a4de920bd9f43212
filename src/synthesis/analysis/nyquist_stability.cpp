// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/nyquist_stability.h"

#include <cmath>
#include <complex>

namespace modal::analysis {
namespace {

// -1, 0 or +1 (its own name: the folder's files are compiled as one unit).
int sideOf(double v) {
    return (v > 0) - (v < 0);
}

}  // namespace

bool NyquistSettlesStable(const OpenLoop& loop, const OscillatingFunction& realAxis, double low,
                          double top, const std::vector<double>& signChanges) {
    if (!(loop.kuKe > 0 && loop.a2 > 0 && loop.a1 > 0 && loop.part >= 0)) return false;
    // The curve comes in from -j infinity: below the real axis at the start of the range.
    int sign = sideOf(realAxis(low));
    if (sign != -1) return false;
    int crossings = 0;  // upwards minus downwards, left of -1
    for (double w : signChanges) {
        const double slope = realAxis.derivative(w);
        if (sideOf(slope) != -sign) return false;
        sign = -sign;
        const std::complex<double> l = LoopAt(loop, w);
        if (!(l.real() < 0)) continue;
        const double magnitude = std::abs(l);
        if (!(std::fabs(magnitude - 1) > 1e-6)) return false;
        if (magnitude > 1) crossings += slope > 0 ? 1 : -1;
    }
    return sideOf(realAxis(top)) == sign && crossings == 0;
}

}  // namespace modal::analysis
