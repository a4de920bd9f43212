// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "export/fit_plot_request.h"
#include "export/plot_request.h"
#include "gui_interface/window_parameter_file_chooser.h"
#include "report/report_request.h"

namespace modal {

// What the program takes from its own library of the window, the charts and their exports, the
// one part of it that links Qt: a command that draws nothing starts without loading Qt at all.
// Program and library come from one build; the version still guards against a library left
// from another one, whose functions would read these types laid out differently.
//
// Raise the version whenever GuiLibrary, a signature in it or a type it passes changes.
inline constexpr int kGuiLibraryVersion = 1;

// The name of the library's one entry point, a C function returning its GuiLibrary.
inline constexpr char kGuiLibraryEntry[] = "modal_gui_library";

// The library's functions, as the window's and the plot export's headers declare them.
// `version` comes first, so that a library of any other layout is still refused by it.
struct GuiLibrary {
    int version = 0;
    std::string (*renderPlot)(const PlotRequest&) = nullptr;
    std::string (*renderResponsePlot)(const ResponsePlotRequest&) = nullptr;
    std::string (*renderReport)(const ReportRequest&) = nullptr;
    std::string (*renderFitPlot)(const FitPlotRequest&) = nullptr;
    int (*runWindow)(int& argc, char** argv, const std::filesystem::path& parameterFile,
                     const std::string& creationProblem) = nullptr;
    int (*runWindowWithQtOptions)(int& argc, char** argv,
                                  const WindowParameterFileChooser& choose) = nullptr;
};

}  // namespace modal

// The entry point: the library's functions, which live as long as the library is loaded.
extern "C" const modal::GuiLibrary* modal_gui_library();
