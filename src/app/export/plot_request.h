#pragma once

#include <filesystem>
#include <functional>

#include "app/batch_host.h"
#include "model/response.h"

namespace modal {

// A chart to draw into a file after a batch scan; the file's extension picks the format.
struct PlotRequest {
    const ScanSeries& series;
    std::filesystem::path path;
    int width = 742;
    int height = 337;
};

// Draws the chart; supplied by the front end that links the chart code, so that the batch
// core stays free of Qt. Throws std::exception with a message for the user on failure.
using PlotWriter = std::function<void(const PlotRequest&)>;

// The chart of one degree's step response to draw into a file; the extension picks the format.
struct ResponsePlotRequest {
    const Response& response;
    float alfa = 0;
    std::filesystem::path path;
    int width = 742;
    int height = 337;
};

// Draws the response's chart, as PlotWriter draws the scan's.
using ResponsePlotWriter = std::function<void(const ResponsePlotRequest&)>;

}  // namespace modal
