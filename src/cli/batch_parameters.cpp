// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_parameters.h"

#include <sys/stat.h>

#include <string>

#include "params/editing/ini_document.h"
#include "params/editing/parameter_file_warnings.h"
#include "params/parameter_file_state.h"
#include "params/parameter_file_text.h"

namespace modal {

ParameterSource BatchParameterSource(const std::filesystem::path& path, char decimalSeparator,
                                     std::span<const ParameterOverride> overrides,
                                     std::ostream& err) {
    // A file the system does not let us read gives the defaults silently, as it always has.
    struct stat status {};
    const bool readable = ::stat(path.c_str(), &status) == 0 &&
                          (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) &&
                          ClassifyParameterFile(path).state == ParameterFileState::Readable;
    std::string text = readable ? ReadParameterFileText(path) : std::string();
    if (readable) {
        for (const std::string& line : ParameterFileWarnings(path.string(), IniDocument(text))) {
            err << line << '\n';
        }
        err.flush();
    }
    if (!overrides.empty()) text = ApplyParameterOverrides(std::move(text), overrides);
    return ParameterSource{path, decimalSeparator, std::move(text)};
}

}  // namespace modal
