// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/batch_command_line.h"
#include "cli/batch_signals.h"
#include "cli/window_command_line.h"
#include "location/parameter_file_location.h"
#include "posix/executable_path.h"
#include "posix/standard_output.h"
#include "presentation/error_text.h"

#ifdef MODAL_HAVE_WINDOW
#include "gui/plot/plot_export.h"
#include "gui/report/report_pdf.h"
#include "gui/window/run_window.h"
#endif

namespace {

using namespace modal;

// --help and --version: like other command-line tools, a text that cannot be written is
// a failure, not a silent success.
int printToStandardOutput(std::string_view text) {
    IgnoreBrokenPipe();
    try {
        WriteFlushed(std::cout, text);
    } catch (const OutputError& error) {
        std::cerr << ErrorBoxText(error) << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

int runBatch(const CommandLine& options, const std::filesystem::path& defaultParams) {
    IgnoreBrokenPipe();
    const TerminationSignalHandlers handlers;
#ifdef MODAL_HAVE_WINDOW
    const int status = RunBatch(options, defaultParams, std::cout, std::cerr, RenderPlot,
                                RenderResponsePlot, RenderReport, RenderFitPlot);
#else
    const int status = RunBatch(options, defaultParams, std::cout, std::cerr);
#endif
    // Ending by the signal itself, rather than with a status, lets a calling shell or
    // script see that the command was interrupted (and stop its own loop on Ctrl+C).
    if (status == kExitInterrupted && handlers.received() != 0) {
        EndByTerminationSignal(handlers.received());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file, so that no file can land on a closed standard descriptor.
    ReserveClosedStandardDescriptors();
    // A file-size limit is an export's error, reported like any other, not a silent death.
    IgnoreFileSizeLimit();
    const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    const std::filesystem::path executable = ExecutablePath(argc > 0 ? argv[0] : "modal-synthesis");
#ifdef MODAL_HAVE_WINDOW
    const auto windowParameterFile = [&](std::span<const char* const> windowArguments,
                                         std::string& creationProblem) {
        return WindowParameterFile(windowArguments, executable, ProcessEnvironment(), std::cerr,
                                   &creationProblem);
    };
    // Qt's own options (-platform, -style, -geometry) are unknown here: the application
    // object takes them out of argv, and what it leaves must parse.
    if (parsed.unknownArgument && !AsksForNoWindow(arguments) && QtMayOpenAWindow(arguments)) {
        return RunWindowWithQtOptions(argc, argv, windowParameterFile);
    }
#endif
    if (!parsed.usageError.empty()) {
        std::cerr << "modal-synthesis: " << parsed.usageError << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    const CommandLine& options = parsed.options;
    if (options.help) return printToStandardOutput(HelpText(InstalledExampleFile(executable)));
    if (options.version) return printToStandardOutput("modal-synthesis " MODAL_VERSION "\n");

    if (options.batch) {
        return runBatch(options,
                        ParameterFileInUse(std::nullopt, executable, ProcessEnvironment()));
    }

#ifdef MODAL_HAVE_WINDOW
    // Without a display Qt would abort with its own English text and a core dump; a named
    // file is still checked first, so that its refusal reads as in the batch.
    if (!QtMayOpenAWindow(arguments)) {
        if (options.params && !ParameterFileUsable(*options.params, std::cerr)) return kExitUsage;
        std::cerr << kNoDisplayMessage << '\n';
        return kExitUsage;
    }
    // Checked before the application object exists, so that a refusal needs no display.
    std::string creationProblem;
    const auto parameterFile = WindowParameterFile(arguments, executable, ProcessEnvironment(),
                                                   std::cerr, &creationProblem);
    if (const int* status = std::get_if<int>(&parameterFile)) return *status;
    return RunWindow(argc, argv, std::get<std::filesystem::path>(parameterFile), creationProblem);
#else
    std::cerr << "modal-synthesis: окно в этой сборке недоступно, используйте --batch\n"
              << UsageLine() << '\n';
    return kExitUsage;
#endif
}
