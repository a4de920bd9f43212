// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "posix/temporary_file.h"

namespace modal {

// The file a set of exports is about to replace, kept under a hidden name beside it until
// the whole set is in place, so that a later failure can put it back with one rename. A
// file that did not exist is remembered as such: putting it back removes the new one.
// The kept copy is removed when destroyed, unless putting it back failed: then it stays,
// as the only copy of the user's old content.
class KeptOldFile {
  public:
    KeptOldFile() = default;
    ~KeptOldFile();
    KeptOldFile(const KeptOldFile&) = delete;
    KeptOldFile& operator=(const KeptOldFile&) = delete;

    // Keeps `target` as it is now: a second name for it (a hard link), or where the file
    // system refuses one, a copy with its owner and permissions. 0, or the errno of the
    // failure (then nothing is kept and nothing was changed).
    int keep(const std::filesystem::path& target);
    // Puts the kept file back in place of `target`'s new content (or removes the new file
    // where there was none): 0, or the errno of the failure.
    int putBack();

  private:
    int copy();

    std::filesystem::path target_;
    bool existed_ = false;
    TemporaryFile kept_;       // the second name, or the copy
    bool keepOnDisk_ = false;  // putting it back failed
};

}  // namespace modal
