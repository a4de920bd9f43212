// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "log/log_sink.h"
#include "model/model_parameters.h"
#include "synthesis/robust/worst_case.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/exact/exact_delay.h"
#include "synthesis/scan_series.h"

namespace modal {

// Where a scan puts what it finds: its log lines, the points of its series, its progress
// and the exact checks. The window and the batch front end each have one; the scan calls it
// on the scan's own thread only.
class ScanSink : public LogSink {
  public:
    // Removes every point of the scan series (positions 0 to 3).
    virtual void clearSeries() = 0;
    // Adds one point to a scan series; the series alone says how the point is drawn.
    virtual void addPoint(SeriesPosition series, double x, double y) = 0;
    // Tells that the scan starts on its `degree`-th stability degree (from 1), `alfa`;
    // called before each degree's run is awaited. Nothing by default.
    virtual void scanProgress(std::int64_t degree, float alfa) {
        static_cast<void>(degree);
        static_cast<void>(alfa);
    }
    // The exact dead-time check of a plotted degree, from a scan asked for it: called for
    // every degree whose points the scan added, after them, abandoned checks included (the
    // Exact point comes only for a completed one). Nothing by default.
    virtual void addExactResult(float alfa, const ExactRun& run) {
        static_cast<void>(alfa);
        static_cast<void>(run);
    }
    // The margins and dominant poles of a plotted degree, from a scan asked for them or whose
    // parameters have an active Robust section: called for every degree whose points the scan
    // added, after them (and before its worst case). Nothing by default.
    virtual void addMarginsResult(float alfa, const MarginsAndPoles& loop) {
        static_cast<void>(alfa);
        static_cast<void>(loop);
    }
    // The parameters the scan has read and accepted, before its first degree. Nothing by
    // default.
    virtual void scanParameters(const ModelParameters& parameters) {
        static_cast<void>(parameters);
    }
    // The worst case over the plant's corners of a plotted degree, from a scan whose
    // parameters have an active Robust section: called for every degree whose points the
    // scan added, last of the degree's calls. Nothing by default.
    virtual void addWorstCase(float alfa, const WorstCase& worst) {
        static_cast<void>(alfa);
        static_cast<void>(worst);
    }
};

}  // namespace modal
