// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace modal {

// The model state: the parameters read from the parameter file, the derived
// integration step, the gains and the current stability degree. One instance lives
// as long as its front end (the window or one batch command) and every command works
// on it; it starts at zero, and each command re-reads the parameters into it.
struct ModelState {
    // Read from the parameter file (section Data).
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
    // Controller gains for the last stability degree computed.
    float Ke = 0;
    float b2 = 0;
    float b1 = 0;
    // The current stability degree.
    float alfa = 0;
};

}  // namespace modal
