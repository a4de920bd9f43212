// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/gains.h"
#include "model/model_parameters.h"

namespace modal {

// What a front end keeps from one command to the next: the parameters its last command
// read, and the stability degree and gains that command left behind (the window shows
// them; a command that faults leaves them as far as it got). One instance lives as long
// as its front end (the window or one batch command); it starts at zero, and each
// command re-reads the parameters into it. Computations take the parameters alone.
struct ModelState : ModelParameters {
    float alfa = 0;  // the current stability degree
    Gains gains;     // the gains last computed for a command
};

}  // namespace modal
