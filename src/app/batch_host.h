#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "synthesis/command_host.h"

namespace modal {

// The batch front end's surroundings: log lines go to `out`, one per line; the chart
// is not drawn and there are no events to process; a message is kept for the caller.
class BatchHost : public CommandHost {
  public:
    explicit BatchHost(std::ostream& out) : out_(out) {}

    void appendLine(const std::string& line) override;
    void clearSeries() override {}
    void addPoint(SeriesPosition, double, double, Rgb) override {}
    void processEvents() override {}
    void showMessage(const std::string& text) override { message_ = text; }

    // The message a command showed, if any.
    const std::optional<std::string>& message() const { return message_; }

  private:
    std::ostream& out_;
    std::optional<std::string> message_;
};

}  // namespace modal
