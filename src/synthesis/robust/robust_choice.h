// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "model/model_parameters.h"
#include "synthesis/robust/worst_case.h"

namespace modal {

// A degree and the worst value that broke a limit there.
struct BrokenLimit {
    float alfa = 0;
    double value = 0;
};

// The robust choice over a scan's plotted degrees, told one at a time in the scan's order:
// the degree of least worst e among those whose worst peak control stays within u0 and,
// when Msmax is not 0, whose worst Ms stays within Msmax (the first on a tie), and the first
// degree that broke each limit. Holds nothing per degree, so a scan of any length costs
// the same memory.
class RobustChoice {
  public:
    RobustChoice(float u0, float msmax) : u0_(u0), msmax_(msmax) {}

    void add(float alfa, const WorstCase& worst);

    // The robust optimum and its worst case; none while no degree met every limit.
    const std::optional<float>& optimum() const { return optimum_; }
    const WorstCase& optimumWorst() const { return optimumWorst_; }
    // The first degree whose worst peak control exceeded u0, and whose worst Ms exceeded
    // Msmax (never without a limit on Ms).
    const std::optional<BrokenLimit>& firstAboveU0() const { return aboveU0_; }
    const std::optional<BrokenLimit>& firstAboveMsmax() const { return aboveMsmax_; }

  private:
    float u0_;
    float msmax_;
    std::optional<float> optimum_;
    WorstCase optimumWorst_;
    std::optional<BrokenLimit> aboveU0_;
    std::optional<BrokenLimit> aboveMsmax_;
};

}  // namespace modal
