#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace modal::testing {

struct ProcessOutcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `workingDirectory`, with the locale variables
// replaced by `locale` (LC_ALL) so that tests do not depend on the caller's.
ProcessOutcome RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::string& locale = "C.UTF-8",
                          const std::filesystem::path& workingDirectory = {});

// True when the C library can load `locale`.
bool LocaleAvailable(const std::string& locale);

}  // namespace modal::testing
