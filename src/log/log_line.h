// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "log/log_sink.h"

namespace modal {

// One argument of a log line: a real number already widened to double, the one integer
// the program prints (factor), or a text and a character quoted from the parameter file.
using LogValue = std::variant<double, std::int32_t, std::string_view, char>;

// Formats a printf-style message. Supports "%.Nf" (fixed point, N decimals, never an
// exponent), "%i", "%s", "%c" and "%%". Texts are copied as they stand, never read as
// formats. Numbers always use "." whatever the process locale is, since
// Qt sets that locale from the environment. The line is never cut, however long.
// Throws std::logic_error when the conversions do not match the values: the formats are
// the program's own constants, so a mismatch is a programming error.
std::string FormatLogLine(std::string_view format, std::initializer_list<LogValue> values);

// Formats one line and appends it to the sink.
inline void LogLine(LogSink& sink, std::string_view format,
                    std::initializer_list<LogValue> values = {}) {
    sink.appendLine(FormatLogLine(format, values));
}

}  // namespace modal
