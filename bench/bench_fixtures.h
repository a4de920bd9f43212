// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "model/model_parameters.h"
#include "synthesis/scan_sink.h"

namespace modal::bench {

// The shipped example's plant (x1=1, Ku=2, part=0.5, u0=2, a2=1, a1=3, factor 20) over
// `tfinite` seconds: a long run lets the integration loop dominate what is measured.
inline ModelParameters ExamplePlant(float tfinite) {
    ModelParameters state;
    state.x1 = 1;
    state.Ku = 2;
    state.part = 0.5f;
    state.u0 = 2;
    state.a2 = 1;
    state.a1 = 3;
    state.factor = 20;
    state.dt = 0.025f;
    state.tfinite = tfinite;
    return state;
}

// A sink that drops everything: what is measured is the scan alone.
class NullHost : public ScanSink {
  public:
    void appendLine(const std::string&) override {}
    void clearSeries() override {}
    void addPoint(SeriesPosition, double, double) override {}
};

}  // namespace modal::bench
