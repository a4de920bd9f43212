// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/typed_degree.h"

#include "log/log_line.h"
#include "model/extended.h"
#include "model/gains.h"
#include "params/ini_reader.h"
#include "params/number_rules.h"

namespace modal {

// Turns a degree typed as text into gains kept in the state and one log line; the source overload
// only builds a reader and delegates.
bool CalculateForTypedDegree(ModelState& state, const ParameterSource& source,
                             std::string_view typedText, LogSink& log) {
    return CalculateForTypedDegree(state, ReaderOf(source), source.decimalSeparator, typedText,
                                   log);
}

bool CalculateForTypedDegree(ModelState& state, const IniReader& file, char decimalSeparator,
                             std::string_view typedText, LogSink& log) {
    LoadParameters(state, file, decimalSeparator, log);
    const auto typed = ParseReal(typedText, decimalSeparator);
    // The parameters are loaded by now, so unparsable text returns false with the state already
    // reloaded but alfa not set from it.
    if (!typed) return false;
    state.alfa = StoreSingle(*typed);
    // Works from the stored single, not the parsed value, so the gains match the alfa kept in the
    // state.
    RecordGains(state.gains, state, state.alfa);
    const Gains& gains = state.gains;
    LogLine(log, "Для степени устойчивости alfa=%.5f Ke=%.5f b2=%.5f b1=%.5f",
            {double(state.alfa), double(gains.Ke), double(gains.b2), double(gains.b1)});
    return true;
}

}  // namespace modal
