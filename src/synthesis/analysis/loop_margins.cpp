// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/loop_margins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "synthesis/analysis/certified_search.h"
#include "synthesis/analysis/loop_pieces.h"
#include "synthesis/analysis/nyquist_stability.h"

namespace modal {

using analysis::FrequencyPolynomial;
using analysis::LoopPieces;

OpenLoop OpenLoop::of(const ModelParameters& params, const Gains& gains) {
    OpenLoop loop;
    loop.kuKe = double(params.Ku) * double(gains.Ke);
    loop.a1 = params.a1;
    loop.a2 = params.a2;
    loop.b1 = gains.b1;
    loop.b2 = gains.b2;
    loop.part = params.part;
    return loop;
}

std::complex<double> LoopAt(const OpenLoop& loop, double omega) {
    const std::complex<double> numerator(1 - loop.b2 * omega * omega, loop.b1 * omega);
    const std::complex<double> denominator(1 - loop.a2 * omega * omega, loop.a1 * omega);
    return loop.kuKe * numerator * std::polar(1.0, -omega * loop.part) /
           (std::complex<double>(0, omega) * denominator);
}

double LoopMagnitudeDb(const OpenLoop& loop, double omega) {
    const double numerator = std::hypot(1 - loop.b2 * omega * omega, loop.b1 * omega);
    const double denominator = omega * std::hypot(1 - loop.a2 * omega * omega, loop.a1 * omega);
    return 20 * std::log10(std::fabs(loop.kuKe) * numerator / denominator);
}

// Each quadratic's argument, atan2(c w, 1 - b w^2), is continuous for w > 0: its imaginary
// part keeps the sign of c, so it never crosses the cut of atan2 (with c = 0 it jumps from 0
// to 180 degrees where the real part changes sign, as a root on the axis makes it).
double LoopPhaseDeg(const OpenLoop& loop, double omega) {
    const double numerator = std::atan2(loop.b1 * omega + 0.0, 1 - loop.b2 * omega * omega);
    const double denominator = std::atan2(loop.a1 * omega + 0.0, 1 - loop.a2 * omega * omega);
    const double radians = numerator - denominator - omega * loop.part;
    return radians * (180 / std::numbers::pi) - 90 + (loop.kuKe < 0 ? -180 : 0);
}

bool HasFiniteCoefficients(const OpenLoop& loop) {
    return std::isfinite(loop.kuKe) && std::isfinite(loop.a1) && std::isfinite(loop.a2) &&
           std::isfinite(loop.b1) && std::isfinite(loop.b2) && std::isfinite(loop.part);
}

namespace {

constexpr double kPi = std::numbers::pi;

// (180 + phase) brought into (-180, 180].
double phaseMarginOf(double phaseDeg) {
    double margin = std::fmod(180 + phaseDeg, 360.0);
    if (margin <= -180) margin += 360;
    if (margin > 180) margin -= 360;
    return margin;
}

// Where the search may stop looking, above and below.
//
// Above: for w >= W, |N(jw)| <= 1 + |b1| w + |b2| w^2 and |D(jw)| >= |a2| w^2 - |a1| w - 1,
// so |L| <= K (1/W^2 + |b1|/W + |b2|) / (W (|a2| - |a1|/W - 1/W^2)) for every w >= W: the
// bound falls with W, and once it is below `envelope` no w beyond W has |L| >= envelope.
double aboveWhichLoopBelow(const OpenLoop& loop, double envelope, double from) {
    const double a2 = std::fabs(loop.a2), a1 = std::fabs(loop.a1);
    const double b2 = std::fabs(loop.b2), b1 = std::fabs(loop.b1);
    double w = std::max(from, 1.0);
    for (int i = 0; i < 2100; ++i, w *= 2) {
        const double denominator = a2 - a1 / w - 1 / (w * w);
        if (denominator > 0 &&
            loop.kuKe * (1 / (w * w) + b1 / w + b2) / (w * denominator) < envelope) {
            return w;
        }
    }
    return INFINITY;
}

// Below: for w <= w0, with zN = |b1| w0 + |b2| w0^2 < 1 and zD = |a1| w0 + |a2| w0^2 < 1,
// |arg N| <= asin zN, |arg D| <= asin zD and w part <= w0 part; when these add up to less
// than 90 degrees the phase stays within 90 degrees of -90, so it is never -180 there. And
// |L| >= K (1 - zN) / (w0 (1 + zD)) >= 2: no gain crossing, and 1/|1 + L| <= 1/(|L| - 1) <= 1,
// never a sensitivity peak (Ms >= 1, its limit at high frequencies).
double belowWhichLoopLarge(const OpenLoop& loop) {
    double w = 1;
    for (int i = 0; i < 2100; ++i, w /= 2) {
        const double zN = std::fabs(loop.b1) * w + std::fabs(loop.b2) * w * w;
        const double zD = std::fabs(loop.a1) * w + std::fabs(loop.a2) * w * w;
        if (zN < 1 && zD < 1 && std::asin(zN) + std::asin(zD) + w * loop.part < kPi / 2 &&
            loop.kuKe * (1 - zN) / (w * (1 + zD)) >= 2) {
            return w;
        }
    }
    return 0;
}

// All real roots of a real polynomial lie within 1 + max |c_k / c_n| of 0 (Cauchy).
double cauchyBound(const std::array<double, analysis::kTerms>& c) {
    std::size_t n = c.size();
    while (n > 0 && c[n - 1] == 0) --n;
    if (n <= 1) return 0;
    double largest = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) largest = std::max(largest, std::fabs(c[k] / c[n - 1]));
    return 1 + largest;
}

// A frequency beyond every real zero of Im p(w), a real polynomial: Cauchy's bound, a little
// widened so that a zero on the bound itself lies inside the search.
double beyondRealZerosOfImaginaryPart(const FrequencyPolynomial& p) {
    std::array<double, analysis::kTerms> imaginary{};
    for (std::size_t k = 0; k < imaginary.size(); ++k) imaginary[k] = p.c[k].imag();
    return cauchyBound(imaginary) * (1 + 1e-9);
}

// 1/|1 + L(jw)|.
double sensitivityAt(const OpenLoop& loop, double w) {
    return 1 / std::abs(1.0 + LoopAt(loop, w));
}

struct SensitivityPeak {
    double value, omega;
};

// Raises `best` to the highest 1/|1 + L| that a golden-section search over log w finds
// within a factor of 2 around it.
void polishPeak(const OpenLoop& loop, SensitivityPeak& best) {
    if (!(std::isfinite(best.omega) && best.omega > 0)) return;
    const double inverseGolden = (std::sqrt(5.0) - 1) / 2;
    double a = std::log(best.omega / 2), b = std::log(best.omega * 2);
    const auto at = [&](double x) {
        const double w = std::exp(x), value = sensitivityAt(loop, w);
        if (value > best.value) best = {value, w};
        return value;
    };
    double c = b - inverseGolden * (b - a), d = a + inverseGolden * (b - a);
    double fc = at(c), fd = at(d);
    for (int i = 0; i < 100 && b - a > 1e-13; ++i) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - inverseGolden * (b - a);
            fc = at(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + inverseGolden * (b - a);
            fd = at(d);
        }
    }
}

// Raises `best` to the highest 1/|1 + L| at the frequencies `omegas`.
void raisePeakAt(const OpenLoop& loop, const std::vector<double>& omegas, SensitivityPeak& best) {
    for (double w : omegas) {
        const double value = sensitivityAt(loop, w);
        if (value > best.value) best = {value, w};
    }
}

// What every search of the margins starts from: [low, gainTop] holds every gain crossing,
// and no w below `low` holds a crossing or a sensitivity peak.
struct SearchRange {
    double low, gainTop;
    int pointsPerDecade;
};

// Gain crossings: the zeros of K^2 |N|^2 - |Q|^2, a real polynomial, all in [low, gainTop].
std::vector<double> findGainCrossings(const LoopPieces& pieces, const SearchRange& range) {
    return analysis::FindSignChanges({{}, 0, std::complex<double>(0, 1) * pieces.gainPolynomial()},
                                     range.low, range.gainTop, range.pointsPerDecade);
}

// The first range searched for phase crossings, [low, top], and every sign change of Im L
// in it, ascending: top is gainTop (every w with |L| >= 1/2 lies below it), or without dead
// time the Cauchy bound of Im(N conj(Q)), a polynomial, when that lies further.
struct RealAxisPass {
    analysis::OscillatingFunction realAxis;
    double top;
    std::vector<double> signChanges;
};

RealAxisPass firstRealAxisPass(const OpenLoop& loop, const LoopPieces& pieces,
                               const SearchRange& range) {
    RealAxisPass pass{{pieces.phasePolynomial(), loop.part, {}}, range.gainTop, {}};
    if (loop.part == 0)
        pass.top = std::max(pass.top, beyondRealZerosOfImaginaryPart(pass.realAxis.c));
    pass.signChanges =
        analysis::FindSignChanges(pass.realAxis, range.low, pass.top, range.pointsPerDecade);
    return pass;
}

// The sign changes where L is real and negative into margins.phaseCrossings, and the gain
// margin, the least 1/|L| among them.
void addPhaseCrossings(const OpenLoop& loop, const std::vector<double>& signChanges,
                       LoopMargins& margins) {
    for (double w : signChanges) {
        const std::complex<double> l = LoopAt(loop, w);
        if (!(l.real() < 0)) continue;
        margins.phaseCrossings.push_back(w);
        const double inverse = 1 / std::abs(l);
        if (margins.gainMarginInfinite || inverse < margins.gainMargin) {
            margins.gainMarginInfinite = false;
            margins.gainMargin = inverse;
            margins.gainFrequency = w;
        }
    }
}

// Phase crossings beyond the first pass. Beyond W(e), |L| < e, so a crossing there has
// 1/|L| > 1/e: the search widens until the least 1/|L| found is below 1/e. Without dead
// time the first pass closed the range.
void widenPhaseCrossings(const OpenLoop& loop, const RealAxisPass& pass, const SearchRange& range,
                         LoopMargins& margins) {
    if (loop.part == 0) return;
    double envelope = 0.5, top = pass.top;
    for (int widening = 1; widening < 64; ++widening) {
        if (!margins.gainMarginInfinite && margins.gainMargin <= 1 / envelope) return;
        envelope = margins.gainMarginInfinite ? envelope / 8 : 0.5 / margins.gainMargin;
        const double from = top;
        top = aboveWhichLoopBelow(loop, envelope, top);
        if (!std::isfinite(top)) return;
        addPhaseCrossings(
            loop, analysis::FindSignChanges(pass.realAxis, from, top, range.pointsPerDecade),
            margins);
    }
}

// Phase crossings: where L is real and negative, into margins.phaseCrossings, and the gain
// margin.
void findPhaseCrossings(const OpenLoop& loop, const LoopPieces& pieces, const SearchRange& range,
                        LoopMargins& margins) {
    const RealAxisPass pass = firstRealAxisPass(loop, pieces, range);
    addPhaseCrossings(loop, pass.signChanges, margins);
    widenPhaseCrossings(loop, pass, range, margins);
}

// The phase and the delay margins at margins.gainCrossings; the delay margin has no value
// without a crossing, nor when the loop is unstable (a phase margin <= 0 there, or the gain
// margin found by findPhaseCrossings <= 1).
void findPhaseAndDelayMargins(const OpenLoop& loop, LoopMargins& margins) {
    bool unstable = !margins.gainMarginInfinite && margins.gainMargin <= 1;
    for (double w : margins.gainCrossings) {
        const double pm = phaseMarginOf(LoopPhaseDeg(loop, w));
        if (!margins.phaseMarginDefined || pm < margins.phaseMarginDeg) {
            margins.phaseMarginDefined = true;
            margins.phaseMarginDeg = pm;
            margins.phaseFrequency = w;
        }
        if (pm <= 0) unstable = true;
        const double delay = pm * (kPi / 180) / w;
        if (margins.delayKind == DelayMarginKind::Undefined || delay < margins.delayMargin) {
            margins.delayKind = DelayMarginKind::Finite;
            margins.delayMargin = delay;
        }
    }
    if (margins.gainCrossings.empty()) {
        margins.delayKind = DelayMarginKind::Undefined;
        margins.delayMargin = 0;
    } else if (unstable) {
        margins.delayKind = DelayMarginKind::Unstable;
        margins.delayMargin = 0;
    }
}

// The highest 1/|1 + L| among its turning points and the ends of the range searched. Above
// W(e) every 1/|1 + L| <= 1/(1 - e), so the search widens until the peak found is above
// that; a peak no higher than 1 is the limit 1 at infinite frequency.
SensitivityPeak peakAtTurningPoints(const OpenLoop& loop, const LoopPieces& pieces,
                                    const SearchRange& range) {
    const auto [plain, delayed] = pieces.sensitivitySlope(loop.part);
    const analysis::OscillatingFunction turning{delayed, loop.part, plain};
    SensitivityPeak best{1, INFINITY};
    double from = range.low, envelope = 0.5;
    double top = range.gainTop;
    if (loop.part == 0) {
        // Without dead time the turning points are the roots of a polynomial: none lies
        // beyond its Cauchy bound, and past the last one 1/|1 + L| runs to its limit 1.
        top = std::max(top, beyondRealZerosOfImaginaryPart(plain + delayed));
    }
    for (int widening = 0; widening < 64 && std::isfinite(top); ++widening) {
        std::vector<double> candidates =
            analysis::FindSignChanges(turning, from, top, range.pointsPerDecade);
        candidates.push_back(from);
        candidates.push_back(top);
        raisePeakAt(loop, candidates, best);
        if (loop.part == 0 || best.value > 1 / (1 - envelope) || envelope < 1e-12) break;
        envelope = std::min(envelope / 8, 0.5 * (1 - 1 / best.value));
        if (!(envelope > 0)) envelope = 1e-13;
        from = top;
        top = aboveWhichLoopBelow(loop, envelope, top);
    }
    return best;
}

// Ms, the highest 1/|1 + L|, from `best`, the peak among the turning points
// (peakAtTurningPoints). Where 1 + L comes near 0 over a wide band (a degree near 0, whose L
// stays near -1 over decades) the slope's polynomial form cancels down to rounding noise,
// while 1/|1 + L| itself is still computed well. So the crossings of `margins`, where L is
// real or |L| = 1, are candidates too, and the best is polished by a golden-section search
// of 1/|1 + L| over log w around it; either only ever raises the peak found.
SensitivityPeak finishSensitivityPeak(const OpenLoop& loop, const LoopMargins& margins,
                                      SensitivityPeak best) {
    raisePeakAt(loop, margins.phaseCrossings, best);
    raisePeakAt(loop, margins.gainCrossings, best);
    polishPeak(loop, best);
    return best;
}

// Where every search starts, or nullopt when the margins are not defined (K not positive,
// a coefficient not finite, no a2, a negative dead time, or no range found).
std::optional<SearchRange> searchRangeOf(const OpenLoop& loop, const MarginSearch& search) {
    if (!HasFiniteCoefficients(loop) || !(loop.kuKe > 0) || loop.a2 == 0 || loop.part < 0) {
        return std::nullopt;
    }
    const double low = belowWhichLoopLarge(loop);
    const double gainTop = aboveWhichLoopBelow(loop, 0.5, low);
    if (!(low > 0) || !std::isfinite(gainTop)) return std::nullopt;
    return SearchRange{low, gainTop, search.pointsPerDecade};
}

}  // namespace

LoopMargins ComputeLoopMargins(const OpenLoop& loop, const MarginSearch& search) {
    LoopMargins margins;
    const std::optional<SearchRange> range = searchRangeOf(loop, search);
    if (!range) return margins;
    margins.defined = true;
    const LoopPieces pieces(loop);
    margins.gainCrossings = findGainCrossings(pieces, *range);
    findPhaseCrossings(loop, pieces, *range, margins);
    findPhaseAndDelayMargins(loop, margins);
    const SensitivityPeak peak =
        finishSensitivityPeak(loop, margins, peakAtTurningPoints(loop, pieces, *range));
    margins.sensitivityPeak = peak.value;
    margins.sensitivityFrequency = peak.omega;
    return margins;
}

LoopSensitivity::LoopSensitivity(const OpenLoop& loop, const MarginSearch& search)
    : loop_(loop), search_(search) {
    const std::optional<SearchRange> range = searchRangeOf(loop, search);
    if (!range) return;
    defined_ = true;
    low_ = range->low;
    gainTop_ = range->gainTop;
    RealAxisPass pass = firstRealAxisPass(loop, LoopPieces(loop), *range);
    settledStable_ =
        analysis::NyquistSettlesStable(loop, pass.realAxis, low_, pass.top, pass.signChanges);
    top_ = pass.top;
    signChanges_ = std::move(pass.signChanges);
}

// The same steps as ComputeLoopMargins' towards Ms, less the phase and delay margins, and
// less the phase crossings beyond the first pass when they cannot matter: there |L| < 1/2,
// so 1/|1 + L| < 2 (its rounding is far below the 1e-9 allowed), and a peak already above
// that is never raised by them.
double LoopSensitivity::sensitivityPeak() const {
    if (!defined_) return 1;
    const SearchRange range{low_, gainTop_, search_.pointsPerDecade};
    const LoopPieces pieces(loop_);
    const RealAxisPass pass{{pieces.phasePolynomial(), loop_.part, {}}, top_, signChanges_};
    LoopMargins crossings;
    crossings.gainCrossings = findGainCrossings(pieces, range);
    addPhaseCrossings(loop_, pass.signChanges, crossings);
    const SensitivityPeak turning = peakAtTurningPoints(loop_, pieces, range);
    if (!(turning.value > 2 * (1 + 1e-9))) widenPhaseCrossings(loop_, pass, range, crossings);
    return finishSensitivityPeak(loop_, crossings, turning).value;
}

}  // namespace modal
