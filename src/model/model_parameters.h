// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace modal {

// Section Robust: a limit on the sensitivity peak and the tolerances of the plant's values, in
// percent of each value. All zero (the section's absence): no robust choice at all.
struct RobustParameters {
    float Msmax = 0;  // largest sensitivity peak allowed; 0: no limit
    float dKu = 0;
    float da2 = 0;
    float da1 = 0;
    float dpart = 0;
};

// Whether a scan makes the robust choice: some key of the section is not zero.
inline bool RobustActive(const RobustParameters& robust) {
    return robust.Msmax != 0 || robust.dKu != 0 || robust.da2 != 0 || robust.da1 != 0 ||
           robust.dpart != 0;
}

// The parameters read from the parameter file and the integration step derived from them.
// A command reads them once and every computation only reads them, so threads share one
// copy without a lock.
struct ModelParameters {
    // Section Data.
    float x1 = 0;    // scale factor of the error criterion e
    float f0 = 0;    // echoed only
    float Ku = 0;    // plant gain
    float Kf = 0;    // echoed only
    float part = 0;  // dead time, seconds
    float u0 = 0;    // limit on the control signal
    // Section L1P: plant coefficients of x''' and x''.
    float a2 = 0;
    float a1 = 0;
    // Section alfa: the scan range [alfa1, alfa2) and its step.
    float alfa1 = 0;
    float alfa2 = 0;
    float alfastep = 0;
    // Section Model.
    std::int32_t factor = 0;  // integration steps per dead time; delay-line length
    float tfinite = 0;        // simulated time span of one run, seconds
    // Derived: dt = part / factor.
    float dt = 0;
    RobustParameters robust;
};

}  // namespace modal
