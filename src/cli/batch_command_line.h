// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "export/fit_plot_request.h"
#include "export/plot_request.h"
#include "params/editing/parameter_overrides.h"
#include "report/report_request.h"

namespace modal {

// Exit statuses of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a command error, an export error, the missing degree
inline constexpr int kExitUsage = 2;
// RunBatch's outcome when a termination signal stopped the command: the caller ends the
// program by that signal (EndByTerminationSignal). The value is a shell's status for
// SIGINT, for a caller that cannot.
inline constexpr int kExitInterrupted = 130;

// The sizes --size accepts: the smallest chart that still shows its axes, titles and
// labels, up to the largest image the drawing takes.
inline constexpr int kMinPlotWidth = 153;
inline constexpr int kMinPlotHeight = 121;
inline constexpr int kMaxPlotSide = 16384;

// Standard error's note when no parameter file was found; the example's path comes between.
inline constexpr char kParameterFileNotFoundStart[] =
    "modal-synthesis: файл параметров не найден, взяты значения по умолчанию (пример: ";
inline constexpr char kParameterFileNotFoundEnd[] = ")";

// Most worker threads --jobs accepts.
inline constexpr int kMaxJobs = 256;

struct CommandLine {
    bool batch = false;
    bool help = false;
    bool version = false;
    std::optional<std::filesystem::path> params;  // --params FILE
    std::optional<std::string> alfa;              // --alfa TEXT: the typed-degree command
    std::optional<std::string> response;          // --response ALFA: one degree's step response
    std::optional<int> jobs;                      // --jobs N: worker threads of a scan
    bool exactDelay = false;                      // --exact-delay: add the exact dead-time check
    bool refine = false;                          // --refine: refine the scan's optimum
    bool margins = false;  // --margins: the scan's CSV gets each degree's margins and poles
    std::optional<std::filesystem::path> csv;     // --csv FILE: the scan's points
    std::optional<std::filesystem::path> plot;    // --plot FILE: the scan's chart
    std::optional<std::pair<int, int>> size;      // --size WxH of the plot
    std::optional<std::filesystem::path> report;  // --report FILE: the design report (PDF)
    // --set SECTION.KEY=VALUE, in the order given: read as if the file held VALUE.
    std::vector<ParameterOverride> overrides;
    // --identify FILE: fit the plant to a recorded step test instead of a scan.
    std::optional<std::filesystem::path> identify;
    std::optional<double> stepSize;  // --step-size U: the step of "t,x" data
};

// Either the parsed options or the reason they cannot be parsed.
struct ParsedCommandLine {
    CommandLine options;
    std::string usageError;  // empty when the arguments are fine
    // The refusal is an argument this program does not know: in the window it may be Qt's.
    bool unknownArgument = false;
};

// Parses the arguments after the program name.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments);

// True for the file names --plot can draw: ".svg" or ".png", in any letter case.
bool IsPlotFormat(const std::filesystem::path& path);
// True for the file names --report writes: ".pdf" in any letter case.
bool IsReportFormat(const std::filesystem::path& path);

// Checks a parameter file named with --params: when it is missing, a folder or unreadable,
// writes the reason and the usage line to `err` and returns false.
bool ParameterFileUsable(const std::filesystem::path& params, std::ostream& err);

// The short usage line, and the full help text, which names the installed example (the
// built-in one where there is none) and the man page.
std::string UsageLine();
std::string HelpText(const std::optional<std::filesystem::path>& installedExample);

// Runs one batch command: the typed-degree command with --alfa, the scan without it,
// then the scan's exports. Log lines go to `out`; errors (as an error box would show
// them) and the missing-degree message go to `err`. `defaultParams` is the file the lookup
// found (ParameterFileInUse), used when --params is absent (missing, it gives the defaults;
// a folder or a file that cannot be read is refused as --params would be). An export naming
// the parameter file in use, or both exports naming one file, is refused (kExitUsage).
// `writePlot` draws --plot, `writeResponsePlot` the --plot of --response and `writeReport`
// --report (of the scan's chosen degree, or of --response's); without them these are errors.
// Every export is drawn before any replaces its file (see ExportFiles).
// Returns the exit status.
// Each log line is flushed as it is written; when `out` fails the command ends at once
// with kExitFailure (no exports). When TerminationFlag() is set (at an integration step,
// a log line, after the command, after the exports) the command stops, the exports
// remove their temporaries, "Расчет прерван" goes to `err`, and the result is
// kExitInterrupted.
// With --identify, the identification command instead (RunIdentifyCommand), its plot drawn
// by `writeFitPlot`.
int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err, const PlotRenderer& writePlot = {},
             const ResponsePlotRenderer& writeResponsePlot = {},
             const ReportRenderer& writeReport = {},
             const FitPlotRenderer& writeFitPlot = {});

}  // namespace modal
