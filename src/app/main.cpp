#include <iostream>
#include <span>
#include <string_view>

#include "app/batch_command_line.h"
#include "app/batch_signals.h"
#include "app/executable_path.h"
#include "app/standard_output.h"
#include "params/load_parameters.h"
#include "synthesis/error_text.h"

#ifdef MODAL_HAVE_WINDOW
#include "app/export/plot_export.h"
#include "app/window/run_window.h"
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

int runBatch(const CommandLine& options, const std::filesystem::path& besideExecutable) {
    IgnoreBrokenPipe();
    const TerminationSignalHandlers handlers;
#ifdef MODAL_HAVE_WINDOW
    const int status = RunBatch(options, besideExecutable, std::cout, std::cerr, WritePlot);
#else
    const int status = RunBatch(options, besideExecutable, std::cout, std::cerr);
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
    const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.usageError.empty()) {
        std::cerr << "modal-synthesis: " << parsed.usageError << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    const CommandLine& options = parsed.options;
    if (options.help) return printToStandardOutput(HelpText());
    if (options.version) return printToStandardOutput("modal-synthesis " MODAL_VERSION "\n");

    const std::filesystem::path besideExecutable =
        ParameterFileBeside(ExecutablePath(argc > 0 ? argv[0] : "modal-synthesis"));
    if (options.batch) return runBatch(options, besideExecutable);

#ifdef MODAL_HAVE_WINDOW
    return RunWindow(argc, argv, options.params.value_or(besideExecutable));
#else
    std::cerr << "modal-synthesis: окно в этой сборке недоступно, используйте --batch\n"
              << UsageLine() << '\n';
    return kExitUsage;
#endif
}
