// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "model/response.h"
#include "synthesis/exact/exact_delay.h"
#include "synthesis/scan.h"
#include "synthesis/scan_series.h"

namespace modal {

// The size of a plot when nobody asks for another: the chart's size in the window at its
// default size.
inline constexpr int kDefaultPlotWidth = 742;
inline constexpr int kDefaultPlotHeight = 337;

// A range an axis shows, with the number of its ticks, counted in units of 10^exponent as
// the axis counts them (an axis of tiny values shows 0..5 for 0..5e-17, exponent -17).
struct AxisRange {
    double min = 0;
    double max = 1;
    int tickCount = 5;
    int exponent = 0;
};

// The ranges of a zoomed scan chart: alfa at the bottom, e on the left, u on the right.
struct ScanAxisRanges {
    AxisRange alfa;
    AxisRange e;
    AxisRange u;
};

// A robust scan's worst case at one plotted degree: the worst e and peak control over the
// plant's corners (+inf where a corner was abandoned).
struct WorstCasePoint {
    double alfa = 0;
    double e = 0;
    double uMax = 0;
};

// A chart to draw into a file after a batch scan; the file's extension picks the format.
struct PlotRequest {
    const ScanSeries& series;
    std::filesystem::path path;
    int width = kDefaultPlotWidth;
    int height = kDefaultPlotHeight;
    // The completed scan's degrees, marked as the window marks them; none, no markers.
    std::optional<ScanSummary> summary = std::nullopt;
    // Shown in place of the ranges that fit the data, as a zoomed window shows them.
    std::optional<ScanAxisRanges> ranges = std::nullopt;
    // Set by the caller to give up writing (a wait for a FIFO's reader); null, never.
    const std::atomic<bool>* stop = nullptr;
    // A robust scan's worst case, one per plotted degree, drawn dashed as the window draws
    // it; empty, not drawn.
    std::span<const WorstCasePoint> worst = {};
};

// Draws the chart; supplied by the front end that links the chart code, so that the batch
// core stays free of Qt. Throws std::exception with a message for the user on failure.
using PlotWriter = std::function<void(const PlotRequest&)>;
// Draws the chart into the content of request.path (SVG or PNG bytes) without writing it,
// so that the batch replaces all its exports together once every one is drawn.
using PlotRenderer = std::function<std::string(const PlotRequest&)>;

// The chart of one degree's step response to draw into a file; the extension picks the format.
struct ResponsePlotRequest {
    const Response& response;
    float alfa = 0;
    std::filesystem::path path;
    int width = kDefaultPlotWidth;
    int height = kDefaultPlotHeight;
    // The exact dead-time check at the response's rows, drawn dashed; empty, not drawn.
    std::span<const ExactSample> exact = {};
    // As PlotRequest::stop.
    const std::atomic<bool>* stop = nullptr;
};

// Draws the response's chart, as PlotWriter draws the scan's.
using ResponsePlotWriter = std::function<void(const ResponsePlotRequest&)>;
// Draws the response's chart into its file's content, as PlotRenderer draws the scan's.
using ResponsePlotRenderer = std::function<std::string(const ResponsePlotRequest&)>;

}  // namespace modal
