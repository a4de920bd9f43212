// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace modal::testing {

// The user "nobody" of Debian and most other systems.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// Runs `body` so that file permissions apply to it. A test that is not root runs it as it
// is. Root would read and write anything, so as root `body` runs in a forked child that first
// drops to nobody (no supplementary groups); the child's failed assertions are reported as
// failures of the calling test, at their own file and line, and so is a child that cannot
// drop its privileges or that dies. `handOver` lists files and folders (taken recursively)
// given to that user first, for a body that must write there; everything else the body
// reaches must be readable or traversable by others.
void RunAsUnprivileged(const std::function<void()>& body,
                       const std::vector<std::filesystem::path>& handOver = {});

}  // namespace modal::testing
