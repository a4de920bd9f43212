// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace modal::testing {

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space up front: under
// them no limit leaves room for anything, and a test of running out skips. (The tests' own
// code is compiled without AddressSanitizer, but linked with it.)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    defined(MODAL_LINKED_WITH_ADDRESS_SANITIZER)
inline constexpr bool kAddressSpaceLimitUsable = false;
#else
inline constexpr bool kAddressSpaceLimitUsable = true;
#endif
inline constexpr const char* kAddressSpaceLimitUnusable =
    "sanitizers cannot run under an address limit";

// Lets this process map only `headroom` more bytes of address space while it lives, so
// that a large allocation fails as it would on a machine out of memory. Restores the
// previous limit on destruction. Not usable under the sanitizers (kAddressSpaceLimitUsable).
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::size_t headroom) {
        getrlimit(RLIMIT_AS, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = static_cast<rlim_t>(CurrentSize() + headroom);
        active_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() {
        if (active_) setrlimit(RLIMIT_AS, &previous_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool active() const { return active_; }

    // The process's mapped address space now, from /proc/self/status (VmSize, in kB).
    static std::size_t CurrentSize() {
        std::ifstream status("/proc/self/status");
        std::string word;
        while (status >> word) {
            if (word == "VmSize:") {
                std::size_t kilobytes = 0;
                status >> kilobytes;
                return kilobytes * 1024;
            }
        }
        return 0;
    }

  private:
    rlimit previous_{};
    bool active_ = false;
};

}  // namespace modal::testing
