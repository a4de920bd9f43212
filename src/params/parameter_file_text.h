// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "model/command_error.h"

namespace modal {

// A parameter file that cannot serve at all: a folder, a file that exists but cannot be
// read, or one larger than kMaxParameterFileSize. The text is ParameterFileProblem's.
class ParameterFileRefused : public CommandError {
  public:
    using CommandError::CommandError;
};

// The bytes of the parameter file at `path`. A regular file is read with one allocation
// of its size (and to its end should it have grown or report no size); a pipe is read to
// its end, waiting for its writer a slice at a time: once `stop` (when given) is set, the
// wait ends with CommandInterrupted. A device reads as empty without being opened, so that
// an endless one such as /dev/zero cannot hang or exhaust memory. A missing path gives the
// empty text (the defaults); a folder, a file that exists but cannot be read, and a file or
// pipe that turns out larger than kMaxParameterFileSize (known from a file's size before
// reading, from a pipe once one byte more has come) are ParameterFileRefused, so that a file
// the user meant never silently turns into the defaults and no file takes memory beyond the
// bound.
std::string ReadParameterFileText(const std::filesystem::path& path,
                                  const std::atomic<bool>* stop = nullptr);

}  // namespace modal
