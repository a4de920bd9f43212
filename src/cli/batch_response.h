// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/batch_command_line.h"
#include "cli/batch_host.h"
#include "cli/batch_report.h"
#include "export/plot_request.h"
#include "model/model_state.h"
#include "params/load_parameters.h"

namespace modal {

// The --response command: logs what --alfa logs for the degree (a text that is not a
// number ends the command at once and returns false: the caller reports it),
// refuses the setups a scan refuses, computes the step response of that degree, logs its
// analysis (DegreeAnalysisLines: the step figures, with --exact-delay the exact run's, the
// margins and the dominant poles) and writes it to --csv (header "t,x,u") and --plot (x(t) and
// u(t), drawn by `writePlot`) and --report (the degree's report, drawn by `report`). An abandoned
// run is written up to its last step that advanced t. With --exact-delay the CSV gets the exact
// check's x and u at the rows' times ("x_exact,u_exact"). Throws what the commands throw
// (CommandError for a response longer than kMaxResponseSteps, or an exact check too long to
// integrate) and ExportError.
bool RunResponseCommand(ModelState& state, const ParameterSource& source,
                        const CommandLine& options, BatchHost& host,
                        const ResponsePlotRenderer& writePlot, const ReportContext& report = {});

}  // namespace modal
