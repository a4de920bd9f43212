// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "log/log_sink.h"

namespace modal {

// Keeps every log line it receives, in order.
class LineRecorder : public LogSink {
  public:
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

}  // namespace modal
