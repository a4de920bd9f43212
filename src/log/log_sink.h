// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace modal {

// Receives finished log lines, one call per line, in order. The window's log box,
// the batch front end's standard output and test recorders all implement it.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void appendLine(const std::string& line) = 0;
};

}  // namespace modal
