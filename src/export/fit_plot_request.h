// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "export/plot_request.h"
#include "identification/step_record.h"

namespace modal {

// The chart of a fit to draw into a file: the recorded output as points, the model's as a
// line. The extension picks the format.
struct FitPlotRequest {
    const StepRecord& record;
    std::span<const double> model;
    std::filesystem::path path;
    int width = kDefaultPlotWidth;
    int height = kDefaultPlotHeight;
    // As PlotRequest::stop.
    const std::atomic<bool>* stop = nullptr;
};

// Draws the fit's chart into its file's content, as PlotRenderer draws the scan's.
using FitPlotRenderer = std::function<std::string(const FitPlotRequest&)>;

}  // namespace modal
