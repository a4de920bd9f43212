// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/batch_command_line.h"
#include "cli/batch_signals.h"
#include "cli/window_command_line.h"
#include "gui_interface/gui_library.h"
#include "location/parameter_file_location.h"
#include "posix/executable_path.h"
#include "posix/standard_output.h"
#include "presentation/error_text.h"

#ifdef MODAL_HAVE_WINDOW
#include "gui_loader/loaded_gui_library.h"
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

#ifdef MODAL_HAVE_WINDOW
// Runs `command` with the program's library of the window and the charts, which brings in
// Qt; when it cannot be loaded, says why, naming the file, and fails.
template <class Command>
int withGuiLibrary(const Command& command) {
    std::optional<LoadedGuiLibrary> library;
    try {
        library.emplace(LoadProgramGuiLibrary());
    } catch (const GuiLibraryError& error) {
        std::cerr << "modal-synthesis: " << error.what() << '\n';
        return kExitFailure;
    }
    return command(library->functions());
}
#endif

// `gui` draws --plot and --report; null when the build has no window or nothing is drawn.
int runBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             const GuiLibrary* gui) {
    IgnoreBrokenPipe();
    const TerminationSignalHandlers handlers;
    const int status =
        gui == nullptr ? RunBatch(options, defaultParams, std::cout, std::cerr)
                       : RunBatch(options, defaultParams, std::cout, std::cerr, gui->renderPlot,
                                  gui->renderResponsePlot, gui->renderReport, gui->renderFitPlot);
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
        return withGuiLibrary([&](const GuiLibrary& gui) {
            return gui.runWindowWithQtOptions(argc, argv, windowParameterFile);
        });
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
        const std::filesystem::path defaultParams =
            ParameterFileInUse(std::nullopt, executable, ProcessEnvironment());
#ifdef MODAL_HAVE_WINDOW
        // Only a picture or a report needs Qt; every other command starts without it.
        if (options.plot || options.report) {
            return withGuiLibrary(
                [&](const GuiLibrary& gui) { return runBatch(options, defaultParams, &gui); });
        }
#endif
        return runBatch(options, defaultParams, nullptr);
    }

#ifdef MODAL_HAVE_WINDOW
    // Without a display Qt would abort with its own English text and a core dump; a named
    // file is still checked first, so that its refusal reads as in the batch.
    if (!QtMayOpenAWindow(arguments)) {
        if (options.params && !ParameterFileUsable(*options.params, std::cerr)) return kExitUsage;
        std::cerr << kNoDisplayMessage << '\n';
        return kExitUsage;
    }
    // The library first: without it, the user's parameter file is not made for nothing.
    return withGuiLibrary([&](const GuiLibrary& gui) {
        // Checked before the application object exists, so that a refusal needs no display.
        std::string creationProblem;
        const auto parameterFile = WindowParameterFile(arguments, executable, ProcessEnvironment(),
                                                       std::cerr, &creationProblem);
        if (const int* status = std::get_if<int>(&parameterFile)) return *status;
        return gui.runWindow(argc, argv, std::get<std::filesystem::path>(parameterFile),
                             creationProblem);
    });
#else
    std::cerr << "modal-synthesis: окно в этой сборке недоступно, используйте --batch\n"
              << UsageLine() << '\n';
    return kExitUsage;
#endif
}
