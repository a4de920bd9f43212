// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "cli/termination_flag.h"

namespace modal {
namespace {

std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

// Only async-signal-safe work here: two lock-free atomic operations. Everything else (flushing,
// removing temporaries, the message) happens on the normal path once the flag is seen.
extern "C" void RecordTerminationSignal(int signal) {
    int none = 0;
    receivedSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    TerminationFlag().store(true, std::memory_order_relaxed);
}

}  // namespace

TerminationSignalHandlers::TerminationSignalHandlers() {
    receivedSignal.store(0, std::memory_order_relaxed);
    TerminationFlag().store(false, std::memory_order_relaxed);

    struct sigaction handler {};
    handler.sa_handler = RecordTerminationSignal;
    sigemptyset(&handler.sa_mask);
    // A write or read in progress resumes rather than failing with EINTR, which would look
    // like an output error instead of the interruption it is.
    handler.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0) continue;
        if (previous_[i].sa_handler == SIG_IGN) continue;
        installed_[i] = sigaction(kSignals[i], &handler, nullptr) == 0;
    }
}

TerminationSignalHandlers::~TerminationSignalHandlers() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

int TerminationSignalHandlers::received() {
    return receivedSignal.load(std::memory_order_relaxed);
}

void EndByTerminationSignal(int signal) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // Not reached for a signal whose default action ends the process; the shell's
    // convention for one that did not.
    _exit(128 + signal);
}

}  // namespace modal
