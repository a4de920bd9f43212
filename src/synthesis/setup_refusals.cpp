// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/setup_refusals.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "log/log_line.h"
#include "model/command_error.h"

namespace modal {
namespace {

// Longest delay line a scan accepts (40 MB of slots). A step of a ten-millionth of the
// dead time resolves it far beyond what the plant's model means, and a longer line would
// only ask for gigabytes before the first run.
constexpr std::int32_t kMaxFactor = 10000000;

// A limit on the sensitivity peak below zero means nothing (0: no limit); a tolerance
// below zero neither, and one of 100% or more would take the plant's value to zero or
// across it, where its corners are no longer the same kind of plant.
void refuseRobustValues(const RobustParameters& robust) {
    if (robust.Msmax < 0) {
        throw CommandError(FormatLogLine(
            "Предел пика чувствительности Msmax=%.3f отрицателен: задайте Msmax не меньше 0 "
            "(0: без предела)",
            {double(robust.Msmax)}));
    }
    const std::pair<const char*, float> tolerances[] = {
        {"dKu", robust.dKu}, {"da2", robust.da2}, {"da1", robust.da1}, {"dpart", robust.dpart}};
    for (const auto& [key, value] : tolerances) {
        if (value < 0) {
            throw CommandError(FormatLogLine(
                "Допуск %s=%.3f%% отрицателен: задайте %s от 0 до значения меньше 100",
                {std::string_view(key), double(value), std::string_view(key)}));
        }
        if (value >= 100) {
            throw CommandError(FormatLogLine(
                "Допуск %s=%.3f%% не меньше 100%%: задайте %s от 0 до значения меньше 100",
                {std::string_view(key), double(value), std::string_view(key)}));
        }
    }
}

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
    refuseRobustValues(parameters.robust);
}

}  // namespace modal
