// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace modal {

// Standard output could not take what the program wrote (a full device, a closed
// descriptor, a pipe nobody reads). The message names standard output and the system's
// reason, in the user's language where the C library has it.
class OutputError : public std::runtime_error {
  public:
    // `errorNumber` is the errno of the failed write; 0 when the stream gave none.
    explicit OutputError(int errorNumber);
};

// Writes `text` and flushes it at once, so that everything written so far is in the file
// or pipe even if a signal ends the program right after. Throws OutputError when the
// stream fails. Into a regular file under a file-size limit (ulimit -f), text that would
// pass the limit is not written at all (EFBIG), so that the file ends with whole lines,
// never inside a character.
void WriteFlushed(std::ostream& out, std::string_view text);

// Makes a write to a pipe whose reader has gone fail with EPIPE, so that the program can
// report it, instead of being killed silently by SIGPIPE.
void IgnoreBrokenPipe();

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, so that the export
// reports it and removes its temporary file, instead of the program being killed by
// SIGXFSZ.
void IgnoreFileSizeLimit();

// Puts /dev/null, read-only, on any of descriptors 0, 1 and 2 that the program was started
// without: writes to a closed standard output still fail (EBADF), and no file the program
// opens later can take that number and receive the log. The reservation is marked
// close-on-exec, which no descriptor inherited from the caller can be.
void ReserveClosedStandardDescriptors();

// Whether `path` names, through its symbolic links (/dev/stderr, /dev/fd/2,
// /proc/self/fd/2), a standard descriptor the program was started without: writing there
// would go into the reservation's /dev/null, not to the stream the user meant.
bool NamesClosedStandardStream(const std::filesystem::path& path);

}  // namespace modal
