// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <ostream>
#include <span>

#include "params/editing/parameter_overrides.h"
#include "params/load_parameters.h"

namespace modal {

// Where a batch command reads its parameters: the file at `path`, read once here (a pipe's
// wait ends with CommandInterrupted once `stop` is set), with the
// command line's overrides applied to its text (the file itself is never written). A file or
// pipe that holds keys no command reads, or none of the program's keys, gets its warnings on
// `err` (ParameterFileWarnings); a missing file and a device (read as empty on purpose, as
// /dev/null is) get none.
ParameterSource BatchParameterSource(const std::filesystem::path& path, char decimalSeparator,
                                     const std::atomic<bool>* stop,
                                     std::span<const ParameterOverride> overrides,
                                     std::ostream& err);

}  // namespace modal
