// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_identify.h"

#include <cerrno>
#include <exception>
#include <optional>
#include <string>

#include "cli/batch_progress.h"
#include "cli/termination_flag.h"
#include "export/fit_csv.h"
#include "identification/plant_fit.h"
#include "model/command_error.h"
#include "params/decimal_separator.h"
#include "posix/atomic_file.h"
#include "posix/standard_output.h"
#include "posix/system_reason.h"
#include "presentation/error_text.h"
#include "step_test/identification_lines.h"
#include "step_test/step_test_file.h"

namespace modal {
namespace {

// The exports must not overwrite the data, nor each other.
std::optional<std::string> sharedTargetProblem(const CommandLine& options) {
    // This pair is compared first, so when both options name the data file as well, the message is
    // about the two options.
    if (options.csv && options.plot && SameFile(*options.csv, *options.plot)) {
        return "--csv и --plot называют один и тот же файл: " + DisplayName(*options.plot);
    }
    // The loop dereferences options.identify unchecked: RunBatch calls RunIdentifyCommand only
    // when it is set. An export that was not asked for is skipped.
    for (const auto& [name, target] : {std::pair{"--csv", options.csv}, {"--plot", options.plot}}) {
        if (target && SameFile(*target, *options.identify)) {
            return std::string(name) + " называет файл данных: " + DisplayName(*target);
        }
    }
    return std::nullopt;
}

// Turns the flag into an exception, so that an interruption leaves through the same handler in
// RunIdentifyCommand as a failure does.
void stopIfInterrupted() {
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
}

// Both exports go into one ExportFiles and publish() comes last, so an exception while either is
// being made leaves before anything is published.
void writeExports(const CommandLine& options, const StepRecord& record, const PlantFit& fit,
                  const FitPlotRenderer& renderPlot) {
    ExportFiles files(&TerminationFlag());
    if (options.csv) {
        ExportFile& csv = files.add(*options.csv);
        AppendFitCsv(
            record, fit.model, [&csv](std::string_view block) { csv.append(block); },
            &TerminationFlag());
    }
    // Once a stop is requested the drawing is skipped and control goes straight to publish().
    if (options.plot && !TerminationFlag().load(std::memory_order_relaxed)) {
        if (!renderPlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        const auto [width, height] =
            options.size.value_or(std::pair{kDefaultPlotWidth, kDefaultPlotHeight});
        ExportFile& plot = files.add(*options.plot);
        plot.append(renderPlot(
            FitPlotRequest{record, fit.model, *options.plot, width, height, &TerminationFlag()}));
    }
    files.publish();
}

}  // namespace

int RunIdentifyCommand(const CommandLine& options, std::ostream& out, std::ostream& err,
                       const FitPlotRenderer& renderPlot) {
    if (const std::optional<std::string> problem = sharedTargetProblem(options)) {
        err << "modal-synthesis: " << *problem << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    // Declared outside the try block so that the handlers below can still erase the line.
    ProgressLine progress(err, IsTerminalStandardError(err));
    try {
        // Checked before the data is read, so a long fit is not spent on an export that cannot be
        // written. The throw ends in kExitFailure, not kExitUsage.
        for (const auto& target : {options.csv, options.plot}) {
            if (target && NamesClosedStandardStream(*target)) {
                ThrowExportError(*target, SystemReason(EBADF));
            }
        }
        StepRecord record;
        try {
            record = ReadStepTestFile(
                *options.identify,
                StepTestReading{options.stepSize.value_or(1.0),
                                [&progress](std::uint64_t read, std::uint64_t size) {
                                    // The inner lambda runs only when a redraw is due, so most
                                    // calls build no text.
                                    progress.showText([&](double seconds) {
                                        return StepTestReadingProgressText(read, size, seconds);
                                    });
                                },
                                &TerminationFlag()});
        } catch (const StepTestFileError& refusal) {
            progress.erase();
            err << "modal-synthesis: " << refusal.what() << '\n';
            return kExitUsage;
        }
        progress.erase();
        // Printed before the fit, so this line is already out if the fit fails or is interrupted.
        WriteFlushed(out, IdentificationHeadLine(DisplayName(*options.identify), record) + '\n');
        const PlantFit fit = FitPlant(record, &TerminationFlag(),
                                      [&progress] { progress.showText(FitProgressText); });
        progress.erase();
        // Comes before the look at fit.failure, so that a signal during the fit is reported as an
        // interruption and not as a failed fit.
        stopIfInterrupted();
        if (fit.failure != FitFailure::None) {
            out.flush();
            err << FitFailureText(fit) << '\n';
            return kExitFailure;
        }
        std::string lines;
        for (const std::string& line :
             IdentificationResultLines(fit, DecimalSeparatorFromEnvironment()))
            lines += line + '\n';
        WriteFlushed(out, lines);
        // The result lines are already written here, so a failed export does not take them back.
        writeExports(options, record, fit, renderPlot);
        stopIfInterrupted();
    } catch (const std::exception& error) {
        progress.erase();
        out.flush();
        // The flag decides before the exception's type does: whatever was thrown, a set flag gives
        // kExitInterrupted.
        if (TerminationFlag().load(std::memory_order_relaxed)) {
            err << kInterruptedText << '\n';
            return kExitInterrupted;
        }
        err << ErrorBoxText(error) << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace modal
