// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "model/model_parameters.h"

namespace modal::exact_test {

// The shipped example: x1=1, Ku=2, part=0.5, u0=2, a2=1, a1=3, tfinite=30.
inline ModelParameters Example() {
    ModelParameters state;
    state.x1 = 1;
    state.Ku = 2;
    state.part = 0.5f;
    state.u0 = 2;
    state.a2 = 1;
    state.a1 = 3;
    state.factor = 20;
    state.dt = 0.025f;
    state.tfinite = 30;
    return state;
}

// Row names of the test tables.
inline std::string RowName(const char* name) {
    return name;
}

}  // namespace modal::exact_test
