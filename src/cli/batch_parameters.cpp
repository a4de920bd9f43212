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
                                     const std::atomic<bool>* stop,
                                     std::span<const ParameterOverride> overrides,
                                     std::ostream& err) {
    // A file that exists but cannot be read was refused before the command started; a missing
    // file reads as empty (the defaults), and so does a device, which gets no warnings.
    struct stat status {};
    const bool fileOrPipe =
        ::stat(path.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode));
    std::string text = ReadParameterFileText(path, stop);
    if (fileOrPipe) {
        // The document borrows the text and gives it back: a copy would double the memory
        // a large file takes.
        IniDocument document(std::move(text));
        for (const std::string& line : ParameterFileWarnings(path.string(), document)) {
            err << line << '\n';
        }
        err.flush();
        text = std::move(document).release();
    }
    if (!overrides.empty()) text = ApplyParameterOverrides(std::move(text), overrides);
    return ParameterSource{path, decimalSeparator, stop, std::move(text)};
}

}  // namespace modal
