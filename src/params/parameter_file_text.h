// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

namespace modal {

// The bytes of the parameter file at `path`. A regular file is read with one allocation
// of its size (and to its end should it have grown or report no size); a pipe is read to
// its end, waiting for its writer a slice at a time: once `stop` (when given) is set, the
// wait ends with CommandInterrupted. A device reads as empty without being opened, so that
// an endless one such as /dev/zero cannot hang or exhaust memory. A missing path gives the
// empty text (the defaults); a folder, or a file that exists but cannot be read, is a
// CommandError with the text ParameterFileProblem gives it, so that a file the user meant
// never silently turns into the defaults.
std::string ReadParameterFileText(const std::filesystem::path& path,
                                  const std::atomic<bool>* stop = nullptr);

}  // namespace modal
