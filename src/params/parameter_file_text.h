#pragma once

#include <filesystem>
#include <string>

namespace modal {

// The bytes of the parameter file at `path`. A regular file is read with one allocation
// of its size (and to its end should it have grown or report no size); a pipe is read to
// its end. A device reads as empty without being opened, so that an endless one such as
// /dev/zero cannot hang or exhaust memory. A missing path, a directory, anything else,
// or a read error gives the empty text.
std::string ReadParameterFileText(const std::filesystem::path& path);

}  // namespace modal
