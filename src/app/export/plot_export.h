#pragma once

#include "app/export/plot_request.h"

namespace modal {

// Draws the scan's chart as the window shows it after the scan (the same chart code)
// into request.path: SVG for ".svg", PNG for ".png", at the requested size. Renders
// offscreen, so it needs no display; creates the Qt application it needs when there is
// none. The file is written atomically. Throws ExportError.
void WritePlot(const PlotRequest& request);

}  // namespace modal
