// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "cli/batch_command_line.h"
#include "cli/batch_host.h"
#include "cli/batch_identify.h"
#include "cli/batch_parameters.h"
#include "cli/batch_progress.h"
#include "cli/batch_response.h"
#include "cli/termination_flag.h"
#include "location/parameter_file_location.h"
#include "model/command_error.h"
#include "params/decimal_separator.h"
#include "params/load_parameters.h"
#include "params/parameter_file_state.h"
#include "params/parameter_file_text.h"
#include "posix/atomic_file.h"
#include "posix/standard_output.h"
#include "posix/system_reason.h"
#include "presentation/error_text.h"
#include "report/report_content.h"
#include "report/report_degree.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {
namespace {

// The scan's report: its chart and log, and its chosen degree (the refined optimum, else the
// optimum) told in full. Throws ExportError, and what computing the degree throws.
void writeScanReport(const CommandLine& options, const ReportContext& context,
                     const ScanSeries& series, std::vector<std::string> lines,
                     const ScanSummary& summary, const ModelParameters& parameters,
                     ExportFiles& files) {
    if (!context.render) throw ExportError(kReportUnavailable);
    ReportRequest request = NewReportRequest(*options.report, context, parameters);
    request.scan = ReportScan{&series, summary, std::move(lines)};
    if (const std::optional<ChosenDegree> chosen = ScanReportDegree(summary)) {
        request.degree =
            ComputeReportedDegree(parameters, chosen->alfa, options.exactDelay, &TerminationFlag());
        request.choice = chosen->choice;
    }
    ExportFile& report = files.add(*options.report);
    report.append(context.render(request));
}

// Writes the exports a successful scan asked for, all of them or none; the CSV's rows went
// to `files` during the scan. Throws ExportError.
void writeExports(const CommandLine& options, BatchHost& host, const ScanSummary& summary,
                  const PlotRenderer& renderPlot, const ReportContext& report,
                  const ModelParameters& parameters, ExportFiles& files) {
    if (options.csv) host.finishCsv();
    const ScanSeries series = options.plot || options.report ? host.takeSeries() : ScanSeries{};
    if (options.plot) {
        if (!renderPlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        const auto [width, height] =
            options.size.value_or(std::pair{kDefaultPlotWidth, kDefaultPlotHeight});
        ExportFile& plot = files.add(*options.plot);
        const std::vector<WorstCasePoint> worst = host.takeWorstCases();
        plot.append(renderPlot(PlotRequest{series, *options.plot, width, height, summary,
                                           std::nullopt, &TerminationFlag(), worst}));
    }
    if (options.report) {
        writeScanReport(options, report, series, host.takeLines(), summary, parameters, files);
    }
    files.publish();
}

// The exports must not overwrite the parameter file in use, nor each other: the first
// would destroy the user's parameters, the second keep only the last export. A refusal
// before the command runs, as a usage error.
std::optional<std::string> sharedTargetProblem(const CommandLine& options,
                                               const std::filesystem::path& params) {
    if (options.csv && options.plot && SameFile(*options.csv, *options.plot)) {
        return "--csv и --plot называют один и тот же файл: " + DisplayName(*options.plot);
    }
    for (const auto& [name, other] : {std::pair{"--csv", options.csv}, {"--plot", options.plot}}) {
        if (options.report && other && SameFile(*other, *options.report)) {
            return std::string(name) +
                   " и --report называют один и тот же файл: " + DisplayName(*options.report);
        }
    }
    for (const auto& [name, target] : {std::pair{"--csv", options.csv},
                                       {"--plot", options.plot},
                                       {"--report", options.report}}) {
        if (target && SameFile(*target, params)) {
            return std::string(name) + " называет файл параметров: " + DisplayName(*target);
        }
    }
    return std::nullopt;
}

// A termination signal may arrive outside the integration loop, which checks it by itself.
void stopIfInterrupted() {
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
}

}  // namespace

int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err, const PlotRenderer& writePlot,
             const ResponsePlotRenderer& writeResponsePlot, const ReportRenderer& writeReport,
             const FitPlotRenderer& writeFitPlot) {
    if (options.identify) return RunIdentifyCommand(options, out, err, writeFitPlot);
    const std::filesystem::path params = options.params.value_or(defaultParams);
    const bool lookedUpFileMissing =
        !options.params && ClassifyParameterFile(params).state == ParameterFileState::Missing;
    // Only a file that is not there gives the defaults: one the lookup found but cannot
    // read is refused as --params would refuse it.
    if (!lookedUpFileMissing && !ParameterFileUsable(params, err)) return kExitUsage;
    if (const std::optional<std::string> problem = sharedTargetProblem(options, params)) {
        err << "modal-synthesis: " << *problem << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    // The defaults should not come silently (standard output stays as it is).
    if (lookedUpFileMissing) {
        err << kParameterFileNotFoundStart << ExampleToName() << kParameterFileNotFoundEnd << '\n';
    }
    ProgressLine progress(err, IsTerminalStandardError(err));
    // Before the host, which writes into it: the exports' temporaries go when it does.
    ExportFiles scanExports(&TerminationFlag());
    ProgressBatchHost host(out, progress);
    ModelState state;
    bool degreeRead = true;
    try {
        // Such a stream now holds /dev/null: the export would vanish without a word.
        for (const auto& target : {options.csv, options.plot, options.report}) {
            if (target && NamesClosedStandardStream(*target)) {
                ThrowExportError(*target, SystemReason(EBADF));
            }
        }
        // Asked for only with --report: the title block names the file wherever the report goes.
        const ReportContext report{writeReport,
                                   options.report ? std::filesystem::absolute(params) : params};
        const ParameterSource source = BatchParameterSource(
            params, DecimalSeparatorFromEnvironment(), &TerminationFlag(), options.overrides, err);
        if (options.alfa) {
            degreeRead = CalculateForTypedDegree(state, source, *options.alfa, host);
        } else if (options.response) {
            degreeRead =
                RunResponseCommand(state, source, options, host, writeResponsePlot, report);
        } else {
            if (!options.plot && !options.report) host.dropPoints();
            if (options.report) host.keepLines();
            if (options.csv)
                host.streamCsv(scanExports, *options.csv, options.exactDelay, options.margins);
            const ScanSummary summary = ScanStabilityDegrees(
                state, source, host,
                ScanOptions{options.jobs.value_or(0), options.exactDelay, options.refine,
                            options.margins, &TerminationFlag()});
            progress.erase();
            stopIfInterrupted();
            // Exports follow a successful scan only, so that status 0 means they exist.
            writeExports(options, host, summary, writePlot, report, state, scanExports);
        }
        stopIfInterrupted();
    } catch (const ParameterFileRefused& refusal) {
        // Found only on reading (a pipe that goes on too long, a file that changed since the
        // check): the same usage error as the check's.
        progress.erase();
        out.flush();
        err << "modal-synthesis: " << refusal.what() << '\n' << UsageLine() << '\n';
        return kExitUsage;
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
