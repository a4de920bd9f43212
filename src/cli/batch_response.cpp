// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_response.h"
#include "cli/termination_flag.h"

#include <optional>

#include "export/response_csv.h"
#include "model/response.h"
#include "posix/atomic_file.h"
#include "synthesis/robust/robust_report.h"
#include "synthesis/robust/worst_case.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/exact/exact_delay.h"
#include "synthesis/setup_refusals.h"
#include "synthesis/typed_degree.h"

namespace modal {

bool RunResponseCommand(ModelState& state, const ParameterSource& source,
                        const CommandLine& options, BatchHost& host,
                        const ResponsePlotRenderer& writePlot, const ReportContext& report) {
    if (!options.response || !CalculateForTypedDegree(state, source, *options.response, host)) {
        return false;
    }
    RefuseMeaninglessSetup(state);
    // The typed degree's gains, computed once for the command.
    Response response = ComputeResponse(state, state.gains, &TerminationFlag());
    // Computed whether or not a CSV is written, so that a check that cannot run is refused
    // alike, and before any file is written.
    std::optional<ExactTrajectory> exact;
    if (options.exactDelay)
        exact = ExactTrajectoryAtRows(state, state.gains, response, &TerminationFlag());
    const DegreeAnalysis analysis =
        AnalyzeDegree(state, state.alfa, state.gains, response, exact ? &*exact : nullptr);
    for (const std::string& line : DegreeAnalysisLines(analysis)) host.appendLine(line);
    std::optional<std::string> worstCaseLine;
    if (RobustActive(state.robust)) {
        const MarginsAndPoles loop{analysis.margins, analysis.poles};
        worstCaseLine =
            WorstCaseLine(ComputeWorstCase(state, state.gains, &loop, &TerminationFlag()));
        host.appendLine(*worstCaseLine);
    }
    // Both exports are drawn before either replaces its file: all of them or none.
    ExportFiles files(&TerminationFlag());
    if (options.csv) {
        ExportFile& csv = files.add(*options.csv);
        const std::span<const ExactSample> samples =
            exact ? std::span<const ExactSample>(exact->samples) : std::span<const ExactSample>();
        // A stop while the rows are written leaves the rest to publish(), which refuses to
        // replace any file once stopped.
        AppendResponseCsv(
            response, exact ? &samples : nullptr,
            [&csv](std::string_view block) { csv.append(block); }, &TerminationFlag());
    }
    if (options.plot && !TerminationFlag().load(std::memory_order_relaxed)) {
        if (!writePlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        const auto [width, height] =
            options.size.value_or(std::pair{kDefaultPlotWidth, kDefaultPlotHeight});
        ExportFile& plot = files.add(*options.plot);
        plot.append(writePlot(ResponsePlotRequest{
            response, state.alfa, *options.plot, width, height,
            exact ? std::span<const ExactSample>(exact->samples) : std::span<const ExactSample>(),
            &TerminationFlag()}));
    }
    if (options.report && !TerminationFlag().load(std::memory_order_relaxed)) {
        if (!report.render) throw ExportError(kReportUnavailable);
        ReportRequest request = NewReportRequest(*options.report, report, state);
        request.degree = ReportedDegreeOf(state, state.gains, std::move(response), std::move(exact),
                                          analysis, std::move(worstCaseLine));
        ExportFile& file = files.add(*options.report);
        file.append(report.render(request));
    }
    files.publish();
    return true;
}

}  // namespace modal
