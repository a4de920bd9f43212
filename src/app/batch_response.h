#pragma once

#include "app/batch_command_line.h"
#include "app/batch_host.h"
#include "app/export/plot_request.h"
#include "model/model_state.h"
#include "params/load_parameters.h"

namespace modal {

// Size of a --plot without --size.
inline constexpr std::pair<int, int> kDefaultPlotSize{742, 337};

// The --response command: logs what --alfa logs for the degree (a text that is not a
// number shows "Надо указать степень устойчивости" through the host and ends the command),
// refuses the setups a scan refuses, computes the step response of that degree and writes
// it to --csv (header "t,x,u") and --plot (x(t) and u(t), drawn by `writePlot`). An
// abandoned run is written up to its last step that advanced t. With --exact-delay the CSV
// gets the exact check's x and u at the rows' times ("x_exact,u_exact"). Throws what the
// commands throw (CommandError for a response longer than kMaxResponseSteps, or an exact
// check too long to integrate) and ExportError.
void RunResponseCommand(ModelState& state, const ParameterSource& source,
                        const CommandLine& options, BatchHost& host,
                        const ResponsePlotWriter& writePlot);

}  // namespace modal
