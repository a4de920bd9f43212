// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace modal::testing {

struct TerminalOutcome {
    bool terminalAvailable = false;  // false: the system gave no pseudo-terminal
    int exitStatus = -1;             // -1 when the child did not exit normally
    std::string out;                 // standard output, from a file
    std::string terminal;            // every byte written to the terminal, in raw mode
};

// Runs `program` with `arguments` in `workingDirectory` (locale C.UTF-8), with standard
// error on a new pseudo-terminal in raw mode (no line-end translation) and standard output
// in a file, and collects both. The child is killed after a minute, so a hang cannot
// block the tests.
TerminalOutcome RunWithTerminalStandardError(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments,
                                             const std::filesystem::path& workingDirectory);

}  // namespace modal::testing
