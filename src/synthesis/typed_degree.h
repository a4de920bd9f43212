// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "log/log_sink.h"
#include "model/model_state.h"
#include "params/load_parameters.h"

namespace modal {

inline constexpr const char* kDegreeRequiredMessage = "Надо указать степень устойчивости";

// The "Рассчитать параметры" command: re-reads the parameters, converts `typedText`
// by the real-number rule with the source's decimal separator, stores it in alfa,
// computes the gains and logs them. A text that is not a number ends the command with
// alfa and the gains unchanged and returns false: the caller then shows
// kDegreeRequiredMessage. Throws FloatingPointFault (a value beyond single range,
// alfa = 0, ...). Returns true when the gains were computed and logged.
bool CalculateForTypedDegree(ModelState& state, const ParameterSource& source,
                             std::string_view typedText, LogSink& log);

// The same from a parameter file already read (IniReader), with its decimal separator.
bool CalculateForTypedDegree(ModelState& state, const IniReader& file, char decimalSeparator,
                             std::string_view typedText, LogSink& log);

}  // namespace modal
