// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the program's library of the window, the charts and their exports.
#include "gui/plot/plot_export.h"
#include "gui/report/report_pdf.h"
#include "gui/window/run_window.h"
#include "gui_interface/gui_library.h"

extern "C" __attribute__((visibility("default"))) const modal::GuiLibrary* modal_gui_library() {
    static constexpr modal::GuiLibrary kFunctions{modal::kGuiLibraryVersion,    modal::RenderPlot,
                                                  modal::RenderResponsePlot,    modal::RenderReport,
                                                  modal::RenderFitPlot,         modal::RunWindow,
                                                  modal::RunWindowWithQtOptions};
    return &kFunctions;
}
