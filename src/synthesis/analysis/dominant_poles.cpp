// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <vector>

#include "synthesis/analysis/loop_margins.h"
#include "synthesis/analysis/root_count.h"

namespace modal {
namespace {

using analysis::Characteristic;
using analysis::Complex;
using analysis::LargerPart;
using analysis::Reach;
using analysis::RootRadius;
using analysis::RootsInside;

// Whether |z| <= bound, as std::abs(z) <= bound decides it; the hypot is taken only when
// the larger part comes within a relative 1e-6 of the bound.
bool modulusWithin(Complex z, double bound) {
    if (LargerPart(z) > bound * (1 + 1e-6)) return false;
    return std::abs(z) <= bound;
}

// Newton's method from `start`; the root when it converges to a relative 1e-13.
std::optional<Complex> newton(const Characteristic& chi, Complex s) {
    for (int i = 0; i < 100; ++i) {
        const auto [value, d] = chi.withSlope(s);
        if (d == 0.0) return std::nullopt;
        const Complex step = value / d;
        s -= step;
        if (!std::isfinite(s.real()) || !std::isfinite(s.imag())) return std::nullopt;
        // |s| <= |Re s| + |Im s|, so a step above 1e-13 of that is too long to stop.
        const double sizeAbove = std::max(1.0, std::fabs(s.real()) + std::fabs(s.imag()));
        if (LargerPart(step) > 1e-13 * sizeAbove * (1 + 1e-6)) continue;
        if (std::abs(step) <= 1e-13 * std::max(1.0, std::abs(s))) return s;
    }
    return std::nullopt;
}

constexpr int kDensestGrid = 128;  // starting points a side of the finest grid

// The box [sigma, right] x [-height, height] of the complex plane.
struct RootBox {
    double sigma, right, height;
};

// Whether the poles show a root as a conjugate pair: its imaginary part is above 1e-9 of
// max(1, |s|); closer to the axis it is shown as a real root.
bool isComplex(Complex root) {
    return root.imag() > 1e-9 * std::max(1.0, std::abs(root));
}

// Whether a root is one of a conjugate pair at all: its imaginary part is above ten times
// Newton's accuracy, 1e-13 of max(1, |s|) (a root reached from a start on the real axis
// stays on it). A degree near 0 has a pair 1e-9 off the axis.
bool isPair(Complex root) {
    return root.imag() > 1e-12 * std::max(1.0, std::abs(root));
}

// How many roots `roots` stand for, each that `pair` accepts with its conjugate.
int rootsCounted(const std::vector<Complex>& roots, bool (*pair)(Complex)) {
    int found = 0;
    for (Complex r : roots) found += pair(r) ? 2 : 1;
    return found;
}

// Where Newton's method went from each starting point of a grid of (density + 1)^2 points
// over the upper half of a box, row by row in the real part.
using NewtonEnds = std::vector<std::optional<Complex>>;

// Adds `end` to `roots` when it lies in `box` and is no copy of a root already there, with
// Im s >= 0 (the roots come in conjugate pairs).
void addIfNewRoot(std::optional<Complex> end, const RootBox& box, std::vector<Complex>& roots) {
    if (!end || end->real() < box.sigma || end->real() > box.right ||
        std::fabs(end->imag()) > box.height) {
        return;
    }
    const Complex r(end->real(), std::fabs(end->imag()));
    // Newton stops within 1e-13 of a root (absolute below 1, relative above), so copies of
    // one root agree far closer than this; two roots closer than 1e-7 to each other near 0
    // (a degree near 0 has them 1e-8 apart) stay two.
    const double near = 1e-7 * std::abs(r) + 1e-12;
    const bool known = std::any_of(roots.begin(), roots.end(),
                                   [&](Complex o) { return modulusWithin(o - r, near); });
    if (!known) roots.push_back(r);
}

// Newton's method from the points of the grid of `density` in order, the distinct roots it
// reaches in `box` into `roots` (emptied first), in the order first reached. The grid of
// twice the density holds every point of the one before it at its even rows and columns,
// as the same doubles (halving the spacing and doubling the index are exact), so those ends
// are taken from `coarser`, the ends of the grid of half the density (empty when there is
// none). Every point is searched even once the roots account for the argument principle's
// count: near 0 Newton's ends can be spurious, and a later one may lie further right.
NewtonEnds searchGrid(const Characteristic& chi, const RootBox& box, int density,
                      const NewtonEnds& coarser, std::vector<Complex>& roots) {
    roots.clear();
    const double dx = (box.right - box.sigma) / density, dy = box.height / density;
    const auto side = static_cast<std::size_t>(density) + 1, coarserSide = side / 2 + 1;
    NewtonEnds ends(side * side);
    for (std::size_t i = 0; i < side; ++i) {
        for (std::size_t k = 0; k < side; ++k) {
            std::optional<Complex>& end = ends[i * side + k];
            end = !coarser.empty() && i % 2 == 0 && k % 2 == 0
                      ? coarser[i / 2 * coarserSide + k / 2]
                      : newton(chi, Complex(box.sigma + double(i) * dx, double(k) * dy));
            addIfNewRoot(end, box, roots);
        }
    }
    return ends;
}

struct RootsInBox {
    std::vector<Complex> roots;
    bool complete = true;  // they account for the argument principle's count (or it is unknown)
};

// The roots in `box` from ever finer grids of starting points, until they account for
// `count` or the finest grid, of kDensestGrid points a side, is spent. The refinement stops
// once the roots account for the count even with the pairs near the axis taken for single
// roots; whether they are complete is judged with every pair counted as two.
RootsInBox rootsInBox(const Characteristic& chi, const RootBox& box, std::optional<int> count) {
    RootsInBox found;
    NewtonEnds ends;
    for (int density = 8; density <= kDensestGrid; density *= 2) {
        ends = searchGrid(chi, box, density, ends, found.roots);
        if (!count || rootsCounted(found.roots, isComplex) >= *count) break;
    }
    found.complete = !count || rootsCounted(found.roots, isPair) >= *count;
    return found;
}

DominantPoles rightmostOf(const RootsInBox& found) {
    const Complex rightmost =
        *std::max_element(found.roots.begin(), found.roots.end(),
                          [](Complex x, Complex y) { return x.real() < y.real(); });
    DominantPoles poles;
    poles.found = true;
    poles.re = rightmost.real();
    poles.im = isComplex(rightmost) ? rightmost.imag() : 0;
    const double modulus = std::hypot(poles.re, poles.im);
    poles.damping = modulus > 0 ? -poles.re / modulus : 1;
    poles.uncertain = !found.complete;
    return poles;
}

// A real part that every root lies left of: every root with Re s >= x has |s| <=
// RootRadius(x), so there is none once RootRadius(x) < x. RootRadius falls as x grows, and
// `right` (above RootRadius(sigma)) is such a point; bisection closes in on the lowest one
// from above, which lies just right of the rightmost root when the roots there are few and
// the dead time's factor dominates.
double rightOfEveryRoot(const OpenLoop& loop, double sigma, double right) {
    double below = sigma, above = right;
    for (int i = 0; i < 100 && above - below > 1e-6 * (1 + std::fabs(above)); ++i) {
        const double middle = 0.5 * (below + above);
        (RootRadius(loop, middle) < middle ? above : below) = middle;
    }
    return above;
}

// The box from `sigma` to `right` that holds every root with Re s >= sigma, as the search
// of the whole box makes it.
RootBox boxRightOf(const OpenLoop& loop, double sigma, double right) {
    return {sigma, right, RootRadius(loop, sigma) * (1 + 1e-6)};
}

struct Strip {
    RootBox box;
    int count;
};

// A strip [s, right] of the box right of `sigma` that holds at least one root and at most
// `fewRoots`, by bisection of s with the argument principle's count, right being a real part
// no root reaches. Each strip holds every root right of its left side, so its rightmost root
// is the rightmost of all. When the count cannot get that low (roots with almost the same real
// part), the strip with the fewest roots counted; nullopt when a count fails twice or finds no
// root at all.
std::optional<Strip> stripOfFewRoots(const Characteristic& chi, double sigma, double right,
                                     int fewRoots) {
    double below = sigma, above = right;
    std::optional<Strip> fewest;
    for (int i = 0; i < 60 && above - below > 1e-12 * (1 + std::fabs(above)); ++i) {
        double middle = 0.5 * (below + above);
        RootBox box = boxRightOf(chi.loop, middle, right);
        std::optional<int> count =
            RootsInside(chi, box.sigma, box.right, box.height, Reach::Growing);
        if (!count) {
            // A root on the boundary (its left side, most likely): a little further left.
            middle -= 0.01 * (middle - below);
            box = boxRightOf(chi.loop, middle, right);
            count = RootsInside(chi, box.sigma, box.right, box.height, Reach::Growing);
            if (!count) return std::nullopt;
        }
        if (*count == 0) {
            above = middle;
            continue;
        }
        fewest = Strip{box, *count};
        if (*count <= fewRoots) break;
        below = middle;
    }
    return fewest;
}

// Roots enough for the grid of Newton's starting points in a strip (the finest grid of the
// search of a whole box is not needed for them).
constexpr int kFewRoots = 16;

// The rightmost root from a strip of few roots at the right of `box`; nullopt when the strip
// cannot be found or its roots not all found there (the whole box is then searched).
std::optional<DominantPoles> rightmostFromStrip(const Characteristic& chi, const RootBox& box,
                                                double right) {
    const std::optional<Strip> strip = stripOfFewRoots(chi, box.sigma, right, kFewRoots);
    if (!strip) return std::nullopt;
    const RootsInBox found = rootsInBox(chi, strip->box, strip->count);
    if (found.roots.empty() || !found.complete) return std::nullopt;
    return rightmostOf(found);
}

// A box taller than this is tall enough for its count to be worth proving large from a part
// of it: the walk up its left side, where the dead time's factor keeps the steps short, is
// most of the cost of its count (over a millisecond for the example at 100).
constexpr double kTallBox = 100;

// Whether `box`, with every root left of `right`, is shown to hold more than `few` roots by
// the count of its lowest quarter in height, from its left side to `right`: a part of the box
// holds no more roots than the box. false when that count shows no more (the box may still
// hold more).
bool holdsMoreThan(const Characteristic& chi, const RootBox& box, double right, int few) {
    const std::optional<int> count =
        RootsInside(chi, box.sigma, right, box.height / 4, Reach::Growing);
    return count && *count > few;
}

}  // namespace

// The rightmost root: a box that holds every root with Re s >= sigma (RootRadius) is
// searched by Newton's method from a grid of starting points, and the argument principle
// counts the roots in it; the grid is refined until the roots found account for the count.
// While the box holds no root, sigma moves left. The roots to the right of sigma are then
// all known, and so is the rightmost; when the finest grid still leaves some unfound, the
// rightmost of those found is only a candidate, and the poles say so.
DominantPoles ComputeDominantPoles(const OpenLoop& loop, const PoleSearch& search) {
    if (!HasFiniteCoefficients(loop) || loop.a2 == 0 || loop.part < 0) return {};
    const Characteristic chi{loop};
    double sigma = -1;
    for (int attempt = 0; attempt < 40; ++attempt, sigma = 2 * sigma - 1) {
        const double radius = RootRadius(loop, sigma);
        RootBox box{sigma, radius * (1 + 1e-6), radius * (1 + 1e-6)};
        // A strip needs a line that no root reaches, sought only once the box is known to
        // hold many roots or may well hold them (a tall box).
        const bool narrowing =
            std::isfinite(box.right) && search.narrowAbove < std::numeric_limits<int>::max();
        const bool tall = narrowing && box.height > kTallBox;
        const double right = tall ? rightOfEveryRoot(loop, box.sigma, box.right) : box.right;
        const bool many = tall && holdsMoreThan(chi, box, right, search.narrowAbove);
        if (many) {
            if (std::optional<DominantPoles> poles = rightmostFromStrip(chi, box, right)) {
                return *poles;
            }
        }
        std::optional<int> count = RootsInside(chi, box.sigma, box.right, box.height);
        if (!count) {
            sigma -= 1e-3 * (1 + std::fabs(sigma));
            box.sigma = sigma;
            count = RootsInside(chi, box.sigma, box.right, box.height);
        }
        if (!many && narrowing && count && *count > search.narrowAbove) {
            const double line = tall ? right : rightOfEveryRoot(loop, box.sigma, box.right);
            if (std::optional<DominantPoles> poles = rightmostFromStrip(chi, box, line)) {
                return *poles;
            }
        }
        const RootsInBox found = rootsInBox(chi, box, count);
        if (!found.roots.empty()) return rightmostOf(found);
    }
    return {};
}

}  // namespace modal
