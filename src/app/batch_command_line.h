#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace modal {

// Exit statuses of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a command error or the missing-degree message
inline constexpr int kExitUsage = 2;

struct CommandLine {
    bool batch = false;
    bool help = false;
    bool version = false;
    std::optional<std::filesystem::path> params;  // --params FILE
    std::optional<std::string> alfa;              // --alfa TEXT: the typed-degree command
};

// Either the parsed options or the reason they cannot be parsed.
struct ParsedCommandLine {
    CommandLine options;
    std::string usageError;  // empty when the arguments are fine
};

// Parses the arguments after the program name.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments);

// The short usage line and the full help text.
std::string UsageLine();
std::string HelpText();

// Runs one batch command: the typed-degree command with --alfa, the scan without it.
// Log lines go to `out`; errors (as an error box would show them) and the
// missing-degree message go to `err`. `defaultParams` is the file beside the
// executable, used when --params is absent (missing, it gives the defaults).
// Returns the exit status.
int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err);

}  // namespace modal
