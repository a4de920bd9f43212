// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/setup_refusals.h"

#include <cstdint>

#include "log/log_line.h"
#include "model/command_error.h"

namespace modal {
namespace {

// Longest delay line a scan accepts (40 MB of slots). A step of a ten-millionth of the
// dead time resolves it far beyond what the plant's model means, and a longer line would
// only ask for gigabytes before the first run.
constexpr std::int32_t kMaxFactor = 10000000;

}  // namespace

void RefuseMeaninglessSetup(const ModelParameters& parameters) {
    if (parameters.factor < 1) {
        throw CommandError(
            FormatLogLine("Линия задержки должна иметь хотя бы одну ячейку, а factor=%i: задайте "
                          "factor не меньше 1",
                          {parameters.factor}));
    }
    if (parameters.factor > kMaxFactor) {
        throw CommandError(FormatLogLine(
            "Линия задержки factor=%i слишком длинная: задайте factor не больше 10000000",
            {parameters.factor}));
    }
    if (!(parameters.tfinite > 0)) {
        throw CommandError(FormatLogLine(
            "Время расчета tfinite=%.2f сек не положительно: задайте tfinite больше нуля",
            {double(parameters.tfinite)}));
    }
    if (!(parameters.x1 > 0)) {
        throw CommandError(
            FormatLogLine("Масштаб критерия x1=%.3f не положителен: задайте x1 больше нуля",
                          {double(parameters.x1)}));
    }
}

}  // namespace modal
