// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/window_command_line.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "cli/batch_command_line.h"
#include "params/decimal_separator.h"

namespace modal {

// Decides from the arguments and the environment whether a window is wanted at all, whether Qt
// could show one, and which parameter file it reads. The first two checks only compare strings and
// read environment variables. The last parses the arguments and gives either a path or an exit
// code.
bool AsksForNoWindow(std::span<const char* const> arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return argument == "--batch" || argument == "--help" || argument == "-h" ||
               argument == "--version";
    });
}

bool QtMayOpenAWindow(std::span<const char* const> arguments) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return value != nullptr && *value != '\0';
    };
    // The platform named after the option is not examined, so its presence alone is enough.
    if (std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
            return argument == "-platform" || argument == "--platform";
        })) {
        return true;
    }
    // QT_QPA_PLATFORM wins over the display variables; of a list ("wayland;xcb") any may do.
    // Platforms without a display server (offscreen, vnc, eglfs…) need none.
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen == nullptr || *chosen == '\0') return set("DISPLAY") || set("WAYLAND_DISPLAY");
    std::string_view platforms(chosen);
    while (!platforms.empty()) {
        // With "wayland;xcb", end is 7 and eight characters go, leaving "xcb"; then find gives
        // npos, clamped to 3, and the list becomes empty, which ends the loop.
        const std::size_t end = std::min(platforms.find(';'), platforms.size());
        const std::string_view platform = platforms.substr(0, end);
        platforms.remove_prefix(std::min(end + 1, platforms.size()));
        // Only the start is compared, so a name with a suffix, such as "wayland-egl", falls under
        // its family's display variable.
        if (platform.rfind("xcb", 0) == 0) {
            if (set("DISPLAY")) return true;
        } else if (platform.rfind("wayland", 0) == 0) {
            if (set("WAYLAND_DISPLAY")) return true;
        } else if (!platform.empty()) {
            return true;
        }
    }
    // Reached when each platform listed lacks its display, or when the list holds nothing but
    // separators.
    return false;
}

std::variant<std::filesystem::path, int> WindowParameterFile(
    std::span<const char* const> arguments, const std::filesystem::path& executable,
    const LocationEnvironment& environment, std::ostream& err, std::string* creationProblem) {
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
    // Only the user's own file is created here; a file found elsewhere is returned as it is.
    if (file == UserParameterFile(environment)) {
        try {
            CreateParameterFileFromExample(file, DecimalSeparatorFromEnvironment());
        } catch (const std::runtime_error& error) {
            // A failed creation is reported but not fatal: the path is still returned.
            err << "modal-synthesis: " << error.what() << '\n';
            if (creationProblem) *creationProblem = error.what();
        }
    }
    return file;
}

}  // namespace modal
