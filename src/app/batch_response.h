#pragma once

#include "app/batch_command_line.h"
#include "app/batch_host.h"
#include "model/model_state.h"
#include "params/load_parameters.h"

namespace modal {

// The --response command: logs what --alfa logs for the degree, then writes the step
// response of that degree to --csv and --plot. Throws what the commands throw and
// ExportError.
void RunResponseCommand(ModelState& state, const ParameterSource& source,
                        const CommandLine& options, BatchHost& host, const PlotWriter& writePlot);

}  // namespace modal
