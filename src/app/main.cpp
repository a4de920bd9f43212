#include <iostream>
#include <span>

#include "app/batch_command_line.h"
#include "app/executable_path.h"
#include "params/load_parameters.h"

#ifdef MODAL_HAVE_WINDOW
#include "app/export/plot_export.h"
#include "app/window/run_window.h"
#endif

int main(int argc, char** argv) {
    using namespace modal;
    const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.usageError.empty()) {
        std::cerr << "modal-synthesis: " << parsed.usageError << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::cout << HelpText();
        return kExitSuccess;
    }
    if (options.version) {
        std::cout << "modal-synthesis " MODAL_VERSION "\n";
        return kExitSuccess;
    }

    const std::filesystem::path besideExecutable =
        ParameterFileBeside(ExecutablePath(argc > 0 ? argv[0] : "modal-synthesis"));
    if (options.batch) {
#ifdef MODAL_HAVE_WINDOW
        return RunBatch(options, besideExecutable, std::cout, std::cerr, WritePlot);
#else
        return RunBatch(options, besideExecutable, std::cout, std::cerr);
#endif
    }

#ifdef MODAL_HAVE_WINDOW
    return RunWindow(argc, argv, options.params.value_or(besideExecutable));
#else
    std::cerr << "modal-synthesis: окно в этой сборке недоступно, используйте --batch\n"
              << UsageLine() << '\n';
    return kExitUsage;
#endif
}
