/*
 * Calculates the typed degree, refuses unsuitable setups, computes the response from the resulting
 * state and then exports it. Each step relies on the one before, so their order matters.
 */
#include "app/batch_response.h"

#include "app/export/atomic_file.h"
#include "app/export/response_csv.h"
#include "model/response.h"
#include "synthesis/setup_refusals.h"
#include "synthesis/typed_degree.h"

namespace modal {

void RunResponseCommand(ModelState& state, const ParameterSource& source,
                        const CommandLine& options, BatchHost& host,
                        const ResponsePlotWriter& writePlot) {
    if (!options.response || !CalculateForTypedDegree(state, source, *options.response, host)) {
        return;
    }
    RefuseMeaninglessSetup(state);
    const Response response = ComputeResponse(state, state.alfa, host.interruptRequest());
    // The CSV is written first, so it remains if the plot then fails or no plot writer was given.
    if (options.csv) WriteExportFile(*options.csv, ResponseCsv(response));
    if (options.plot) {
        if (!writePlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        const auto [width, height] = options.size.value_or(kDefaultPlotSize);
        writePlot(ResponsePlotRequest{response, state.alfa, *options.plot, width, height});
    }
}

}  // namespace modal
