// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/window_command_line.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "cli/batch_command_line.h"

namespace modal {

bool AsksForNoWindow(std::span<const char* const> arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return argument == "--batch" || argument == "--help" || argument == "-h" ||
               argument == "--version";
    });
}

bool QtMayOpenAWindow(std::span<const char* const> arguments) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return argument == "-platform" || argument == "--platform";
    });
}

std::variant<std::filesystem::path, int> WindowParameterFile(
    std::span<const char* const> arguments, const std::filesystem::path& executable,
    const LocationEnvironment& environment, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.usageError.empty()) {
        err << "modal-synthesis: " << parsed.usageError << '\n' << UsageLine() << '\n';
        return kExitUsage;
    }
    const CommandLine& options = parsed.options;
    if (options.params) {
        if (!ParameterFileUsable(*options.params, err)) return kExitUsage;
        return *options.params;
    }
    const std::filesystem::path file = ParameterFileInUse(std::nullopt, executable, environment);
    if (file == UserParameterFile(environment)) {
        try {
            CreateParameterFileFromExample(file);
        } catch (const std::runtime_error& error) {
            err << "modal-synthesis: " << error.what() << '\n';
        }
    }
    return file;
}

}  // namespace modal
