#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "log/log_sink.h"
#include "synthesis/exact_delay.h"

namespace modal {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlue{0, 0, 255};   // e of the run
inline constexpr Rgb kGreen{0, 128, 0};  // peak control level of the run
inline constexpr Rgb kRed{255, 0, 0};    // control limit u0; e of the exact check is kBlue

// The chart series the scan writes, by their position in the chart. Exact (Series4, drawn
// dashed against the e axis) gets points only from a scan with the exact dead-time check.
enum class SeriesPosition : int { Error = 0, Control = 1, Limit = 2, Exact = 3 };

// What the two commands need of their surroundings: the window and the batch front
// end both implement it, so both drive the same command code.
class CommandHost : public LogSink {
  public:
    // Removes every point of the scan series (positions 0 to 3).
    virtual void clearSeries() = 0;
    // Adds one point with its own colour to a scan series.
    virtual void addPoint(SeriesPosition series, double x, double y, Rgb colour) = 0;
    // Lets waiting user-interface events be handled; called once per stability degree.
    virtual void processEvents() = 0;
    // Shows an informational message (a message box in the window) and returns when
    // the user has acknowledged it.
    virtual void showMessage(const std::string& text) = 0;
    // A flag that, once set, stops the running command at its next integration step with
    // CommandInterrupted; null when nothing can interrupt a command.
    virtual const std::atomic<bool>* interruptRequest() const { return nullptr; }
    // Tells that the scan starts on its `degree`-th stability degree (from 1), `alfa`;
    // called on the scan's thread before each degree's run is awaited. Nothing by default.
    virtual void scanProgress(std::int64_t degree, float alfa) {
        static_cast<void>(degree);
        static_cast<void>(alfa);
    }
    // The exact dead-time check of a plotted degree, from a scan asked for it: called for
    // every degree whose points the scan added, after them, abandoned checks included (the
    // Exact point comes only for a completed one). Nothing by default.
    virtual void addExactResult(float alfa, const ExactRun& run) {
        static_cast<void>(alfa);
        static_cast<void>(run);
    }
};

}  // namespace modal
