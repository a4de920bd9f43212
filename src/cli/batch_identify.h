// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "cli/batch_command_line.h"
#include "export/fit_plot_request.h"

namespace modal {

// The --identify command: reads the data file (no parameter file is read or written), fits
// the plant, prints its lines to `out` and writes --csv and --plot (drawn by `renderPlot`),
// all of them or none. A file that cannot be used is refused with kExitUsage, a fit that does
// not converge gives kExitFailure, a termination signal kExitInterrupted. On a terminal,
// standard error shows the reading's and the fit's progress.
int RunIdentifyCommand(const CommandLine& options, std::ostream& out, std::ostream& err,
                       const FitPlotRenderer& renderPlot);

}  // namespace modal
