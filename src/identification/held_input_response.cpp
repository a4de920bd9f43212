// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/held_input_response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "identification/exp_divided_differences.h"

namespace modal {
namespace {

// a2·s² + a1·s + 1 = (1 + q1·s)(1 + q2·s): the plant is two lags of time constants q1 and q2
// (complex conjugates when it oscillates, 0 when absent) followed by an integrator. The
// lags' outputs are w1 and w2; y, their integral, is the response per unit of Ku.
struct Lags {
    Complex q1 = 0;
    Complex q2 = 0;
};

Lags lagsOf(double a2, double a1) {
    a2 = std::max(a2, 0.0);
    a1 = std::max(a1, 0.0);
    const double discriminant = a1 * a1 - 4 * a2;
    Lags lags;
    if (discriminant >= 0) {
        lags.q1 = (a1 + std::sqrt(discriminant)) / 2;
    } else {
        lags.q1 = Complex(a1 / 2, std::sqrt(-discriminant) / 2);
    }
    // The smaller from the product: the difference of the larger and the root would cancel.
    if (lags.q1 != 0.0) lags.q2 = a2 / lags.q1;
    return lags;
}

struct ChainState {
    Complex w1 = 0;
    Complex w2 = 0;
    double y = 0;
};

bool finite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// How a stretch of `h` seconds of constant input moves the chain. With a = -h/q1, b = -h/q2
// and c1, d2 the lags' distances from the input v at the start, the closed form is
// w1 = v + c1·e^a, w2 = v + d2·e^b + c1·g and y += v·h + Re(d2·p + c1·q), where
// g = -b·exp[a, b], p = h·exp[0, b], q = -b·h·exp[0, a, b]. A lag far shorter than h (its
// point beyond the range of doubles) has settled within the stretch and is followed as the
// limit of these formulas; so is an absent one.
struct Stretch {
    enum class Settled { None, Second, Both } settled = Settled::None;
    Complex e1 = 0, e2 = 0, g = 0, p = 0, q = 0;
};

Stretch stretchOf(const Lags& lags, double h) {
    Stretch s;
    const Complex a = lags.q1 == 0.0 ? Complex(-INFINITY) : -h / lags.q1;
    const Complex b = lags.q2 == 0.0 ? Complex(-INFINITY) : -h / lags.q2;
    if (!finite(a)) {
        s.settled = Stretch::Settled::Both;
    } else if (!finite(b)) {
        s.settled = Stretch::Settled::Second;
        s.e1 = std::exp(a);
        s.q = h * ExpDividedDifference(0.0, a);
    } else {
        s.e1 = std::exp(a);
        s.e2 = std::exp(b);
        s.g = -b * ExpDividedDifference(a, b);
        s.p = h * ExpDividedDifference(0.0, b);
        s.q = -b * h * ExpDividedDifference(0.0, a, b);
    }
    return s;
}

void advance(ChainState& state, const Stretch& s, double h, double v) {
    const Complex c1 = state.w1 - v;
    const Complex d2 = state.w2 - v;
    switch (s.settled) {
        case Stretch::Settled::Both:
            state.w1 = state.w2 = v;
            state.y += v * h;
            return;
        case Stretch::Settled::Second:
            state.y += v * h + (c1 * s.q).real();
            state.w1 = state.w2 = v + c1 * s.e1;
            return;
        case Stretch::Settled::None:
            state.y += v * h + (d2 * s.p + c1 * s.q).real();
            state.w1 = v + c1 * s.e1;
            state.w2 = v + d2 * s.e2 + c1 * s.g;
            return;
    }
}

// The stretches of the lengths met so far: evenly sampled records repeat a few lengths (the
// same to the bit), and the exponentials are the costly part of a stretch.
class StretchCache {
  public:
    explicit StretchCache(const Lags& lags) : lags_(lags) {}

    const Stretch& of(double h) {
        std::uint64_t bits;
        std::memcpy(&bits, &h, sizeof bits);
        Slot& slot = slots_[((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        if (!slot.used || slot.h != h) slot = {true, h, stretchOf(lags_, h)};
        return slot.stretch;
    }

  private:
    static constexpr int kBits = 6;
    struct Slot {
        bool used = false;
        double h = 0;
        Stretch stretch;
    };
    const Lags& lags_;
    std::array<Slot, std::size_t{1} << kBits> slots_{};
};

}  // namespace

void UnitHeldInputResponse(std::span<const InputChange> changes, std::span<const double> times,
                           double a2, double a1, double part, std::span<double> response) {
    const Lags lags = lagsOf(a2, a1);
    StretchCache stretches(lags);
    const auto move = [&](ChainState& state, double h, double v) {
        if (h > 0) advance(state, stretches.of(h), h, v);
    };
    part = std::max(part, 0.0);
    ChainState state;
    std::size_t next = 0;  // the next change to reach the plant
    double now = 0, level = 0;
    for (std::size_t j = 0; j < times.size(); ++j) {
        const double t = times[j];
        // At rest until the first change arrives.
        if (changes.empty() || t <= changes[0].t + part) {
            response[j] = 0;
            continue;
        }
        if (next == 0) {
            now = changes[0].t + part;
            level = changes[0].level;
            next = 1;
        }
        while (next < changes.size() && changes[next].t + part <= t) {
            const double arrival = changes[next].t + part;
            move(state, arrival - now, level);
            now = std::max(now, arrival);
            level = changes[next].level;
            ++next;
        }
        move(state, t - now, level);
        now = t;
        response[j] = state.y;
    }
}

}  // namespace modal
