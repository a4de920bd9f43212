// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal::testing {

// The shipped example's values as a parameter file, for tests that write their own copy.
inline constexpr const char* kExampleText =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

// The exact-delay check's line for the example (without its line end).
inline constexpr const char* kExampleExactDelayLine =
    "С точной задержкой part=0.500: минимум e=1.968 при alfa=1.600, при alfaопт e=1.968";

}  // namespace modal::testing
