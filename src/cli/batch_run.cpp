#include <exception>

#include "cli/batch_command_line.h"
#include "cli/batch_host.h"
#include "cli/batch_progress.h"
#include "cli/batch_response.h"
#include "cli/termination_flag.h"
#include "export/csv_export.h"
#include "location/parameter_file_location.h"
#include "model/command_error.h"
#include "params/decimal_separator.h"
#include "params/load_parameters.h"
#include "params/parameter_file_state.h"
#include "posix/atomic_file.h"
#include "synthesis/error_text.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {
namespace {

// Writes the exports a successful scan asked for; throws ExportError.
void writeExports(const CommandLine& options, const BatchHost& host, const ScanSummary& summary,
                  const PlotWriter& writePlot) {
    const ScanSeries& series = host.series();
    if (options.csv) {
        WriteExportFile(*options.csv,
                        options.exactDelay ? ScanCsv(series, host.exactChecks()) : ScanCsv(series),
                        &TerminationFlag());
    }
    if (options.plot) {
        if (!writePlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        const auto [width, height] =
            options.size.value_or(std::pair{kDefaultPlotWidth, kDefaultPlotHeight});
        writePlot(PlotRequest{series, *options.plot, width, height, summary, std::nullopt,
                              &TerminationFlag()});
    }
}

// A termination signal may arrive outside the integration loop, which checks it by itself.
void stopIfInterrupted() {
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
}

}  // namespace

int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err, const PlotWriter& writePlot,
             const ResponsePlotWriter& writeResponsePlot) {
    if (options.params && !ParameterFileUsable(*options.params, err)) return kExitUsage;
    const ParameterSource source{options.params.value_or(defaultParams),
                                 DecimalSeparatorFromEnvironment()};
    // A named file is checked above; a looked-up one that is not there gives the defaults,
    // which the user should know about (standard output stays as specified).
    if (!options.params &&
        ClassifyParameterFile(defaultParams).state == ParameterFileState::Missing) {
        err << kParameterFileNotFoundStart << InstalledExampleFile().string()
            << kParameterFileNotFoundEnd << '\n';
    }
    ProgressLine progress(err, IsTerminalStandardError(err));
    ProgressBatchHost host(out, progress);
    ModelState state;
    bool degreeRead = true;
    try {
        if (options.alfa) {
            degreeRead = CalculateForTypedDegree(state, source, *options.alfa, host);
        } else if (options.response) {
            degreeRead = RunResponseCommand(state, source, options, host, writeResponsePlot);
        } else {
            const ScanSummary summary = ScanStabilityDegrees(
                state, source, host,
                ScanOptions{options.jobs.value_or(0), options.exactDelay, &TerminationFlag()});
            progress.erase();
            stopIfInterrupted();
            // Exports follow a successful scan only, so that status 0 means they exist.
            writeExports(options, host, summary, writePlot);
        }
        stopIfInterrupted();
    } catch (const std::exception& error) {
        progress.erase();
        out.flush();
        // Whatever a termination signal made fail (a run, a log line, an export that
        // removed its temporary) is its interruption, not an error of the command.
        if (TerminationFlag().load(std::memory_order_relaxed)) {
            err << kInterruptedText << '\n';
            return kExitInterrupted;
        }
        err << ErrorBoxText(error) << '\n';
        return kExitFailure;
    }
    out.flush();
    if (!degreeRead) {
        err << kDegreeRequiredMessage << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace modal
