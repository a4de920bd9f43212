// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>

#include "identification/step_record.h"

namespace modal {

// A data file that cannot be used; the message names the file and, for its content, the
// line: "FILE:LINE: время не возрастает".
class StepTestFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StepTestReading {
    // The step of a file of "t,x" lines: from 0 to this at the first sample.
    double stepSize = 1;
    // Told the bytes read so far and the file's size (0 when unknown) after each block.
    std::function<void(std::uint64_t read, std::uint64_t size)> progress = {};
    // Set to give up reading: the reader then throws CommandInterrupted.
    const std::atomic<bool>* stop = nullptr;
};

// Longest line read; a longer one is refused rather than held.
inline constexpr std::size_t kMaxStepTestLine = 4096;

// Reads a recorded step test, one sample a line, "t,u,x" or "t,x": fields split by ",", ";",
// a tab or spaces; "." or (when "," does not split the fields) "," before the decimals;
// lines starting with "#" or ";", blank lines and a first line that is not numbers are
// skipped; CRLF and a UTF-8 byte order mark are accepted. Throws StepTestFileError when
// anything else is found, when the times do not increase, when fewer than 10 samples are
// read or when the input never changes. Reads a block at a time: only the samples are kept.
StepRecord ReadStepTest(std::istream& in, const std::string& name, const StepTestReading& reading,
                        std::uint64_t size = 0);

// The same from a file; its name as messages show it. Throws StepTestFileError when the file
// cannot be read.
StepRecord ReadStepTestFile(const std::filesystem::path& path, const StepTestReading& reading);

}  // namespace modal
