// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <vector>

#include "model/gains.h"
#include "model/model_parameters.h"

namespace modal {

// The loop of one degree broken at the plant input, with the true dead time:
//   L(jw) = K (1 - b2 w^2 + j b1 w) e^(-j w part) / (j w (1 - a2 w^2 + j a1 w)),  K = Ku Ke,
// in double, from the values as read and the gains as computed (single precision).
struct OpenLoop {
    double kuKe = 0;  // K = Ku * Ke
    double a1 = 0, a2 = 0;
    double b1 = 0, b2 = 0;
    double part = 0;  // the dead time, seconds

    // The loop of the plant of `params` with the controller of `gains` (GainsFor a degree).
    static OpenLoop of(const ModelParameters& params, const Gains& gains);
};

// L(jw) for w > 0.
std::complex<double> LoopAt(const OpenLoop& loop, double omega);

// |L(jw)| in decibels.
double LoopMagnitudeDb(const OpenLoop& loop, double omega);

// The phase of L(jw) in degrees, continuous in w, -90 as w -> 0 (for K > 0).
double LoopPhaseDeg(const OpenLoop& loop, double omega);

// Whether K, the quadratics' coefficients and the dead time are all finite.
bool HasFiniteCoefficients(const OpenLoop& loop);

// Why the delay margin has no value.
enum class DelayMarginKind {
    Finite,    // delayMargin holds it
    Unstable,  // a phase margin at some gain crossing is <= 0, or the gain margin is <= 1
    Undefined  // no gain crossing
};

// The loop's margins over all w > 0. Every crossing is the sign change of its function as
// computed in double, located to a relative 1e-13 of its frequency (FindSignChanges).
struct LoopMargins {
    bool defined = false;  // false when K <= 0 (or not finite): nothing below is meaningful

    // The least 1/|L| where the phase is -180 - k 360 degrees, and that w; infinite (and
    // the frequency 0) when the phase never gets there.
    bool gainMarginInfinite = true;
    double gainMargin = 0;
    double gainFrequency = 0;

    // The least 180 + phase (brought into (-180, 180]) where |L| = 1, and that w.
    bool phaseMarginDefined = false;
    double phaseMarginDeg = 0;
    double phaseFrequency = 0;

    // The least (phase margin in radians) / w over the gain crossings.
    DelayMarginKind delayKind = DelayMarginKind::Undefined;
    double delayMargin = 0;

    // Ms: the largest 1/|1 + L(jw)| and its w (infinite when the largest value is only the
    // limit 1 at w -> infinity).
    double sensitivityPeak = 1;
    double sensitivityFrequency = 0;

    // Every crossing found, ascending: where |L| = 1, and where the phase is -180 - k 360.
    std::vector<double> gainCrossings;
    std::vector<double> phaseCrossings;
};

// Whether the loop with its dead time is unstable, as its margins show (a phase margin
// at a gain crossing not positive, or a gain margin not above 1): then its sensitivity peak
// belongs to no working loop and means nothing.
inline bool LoopUnstable(const LoopMargins& margins) {
    return margins.defined && margins.delayKind == DelayMarginKind::Unstable;
}

// Fine-tuning of the search; the results do not depend on it beyond the crossings'
// accuracy (it only sets where the certified search starts subdividing).
struct MarginSearch {
    int pointsPerDecade = 8;  // the initial log grid of w
};

// The margins of `loop`.
LoopMargins ComputeLoopMargins(const OpenLoop& loop, const MarginSearch& search = {});

// What the worst case over a plant's tolerances needs of a loop, without its margins, in two
// steps: on construction, whether the Nyquist criterion settles the closed loop as stable (a
// pass over the real axis, a small part of the cost); then, when asked, its Ms, the very
// double ComputeLoopMargins gives. A caller who meets an unstable loop first needs no Ms.
class LoopSensitivity {
  public:
    explicit LoopSensitivity(const OpenLoop& loop, const MarginSearch& search = {});

    // As LoopMargins::defined; nothing below is meaningful without it.
    bool defined() const { return defined_; }

    // No closed-loop root with Re s >= 0, as the crossings of the negative real axis count
    // them (the open loop's poles other than 0 lie left of the axis). False both when the
    // loop is unstable and when the count cannot be trusted (a crossing near -1 or an
    // unclear one): then only the dominant-pole search can tell.
    bool settledStable() const { return settledStable_; }

    // Ms, the largest 1/|1 + L(jw)|, computed on each call.
    double sensitivityPeak() const;

  private:
    OpenLoop loop_;
    MarginSearch search_;
    bool defined_ = false;
    bool settledStable_ = false;
    double low_ = 0, gainTop_ = 0, top_ = 0;
    std::vector<double> signChanges_;  // of Im L in [low_, top_]
};

// The dominant closed-loop poles with the true dead time: the rightmost root of
//   s (a2 s^2 + a1 s + 1) + K (b2 s^2 + b1 s + 1) e^(-s part) = 0
// and its conjugate: Newton's method stops when its step is below 1e-13 of max(1, |s|).
struct DominantPoles {
    bool found = false;  // false when no root could be found (K of any sign is fine)
    double re = 0;
    double im = 0;       // >= 0; 0: a real root
    double damping = 0;  // -re / |s|
    // The search found fewer roots than the argument principle counts where it looked: the
    // rightmost may be among those it missed, so the root above is the rightmost found only.
    bool uncertain = false;

    // The rightmost root is known.
    bool certain() const { return found && !uncertain; }
};

// Fine-tuning of the pole search. Where the box that holds every root right of its left side
// counts more than `narrowAbove` roots, the search first narrows it, by the same count, to a
// strip at its right that holds few (at least one) and looks for roots there only: the
// rightmost root is the same, from other starting points of Newton's method.
struct PoleSearch {
    int narrowAbove = 16;
};

DominantPoles ComputeDominantPoles(const OpenLoop& loop, const PoleSearch& search = {});

}  // namespace modal
