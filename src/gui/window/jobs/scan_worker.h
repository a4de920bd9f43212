#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "synthesis/scan.h"

class QObject;

namespace modal {

// The window's texts of a stopped scan.
inline constexpr char kStopScanCaption[] = "Остановить расчет";
inline constexpr char kScanStoppedLine[] = "Расчет остановлен пользователем при alfa=%.3f";

// Runs the window's scans, one at a time, on a thread of its own, so that the window's
// thread stays free for the user's input while a scan computes. The scan itself knows
// nothing of the thread: it gets a thread-safe host (ScanFeed) from its caller.
class ScanWorker {
  public:
    // How a scan ended: its summary, or the exception that ended it.
    struct Outcome {
        std::optional<ScanSummary> summary;
        std::exception_ptr error;
    };

    ScanWorker() = default;
    // Waits for a scan still running: the scan's state belongs to the worker's owner.
    ~ScanWorker();
    ScanWorker(const ScanWorker&) = delete;
    ScanWorker& operator=(const ScanWorker&) = delete;

    // Runs `scan` on a new thread. When it has returned or thrown, `ended` is called on
    // `receiver`'s thread from its event loop, unless `receiver` has been destroyed, the
    // scan's end has been taken with wait() already, or another scan has started since.
    // Throws std::logic_error while a scan runs and std::system_error when no thread can
    // be started.
    void start(std::function<ScanSummary()> scan, QObject& receiver, std::function<void()> ended);
    // Waits for the running scan to end and returns its outcome (an empty one when no
    // scan ran since the last wait()).
    Outcome wait();
    // A scan has started and its end has not been taken with wait() yet.
    bool busy() const { return thread_.joinable(); }

  private:
    std::thread thread_;
    Outcome outcome_;
    unsigned started_ = 0;  // scans started, so that a stale end notice is recognised
};

}  // namespace modal
