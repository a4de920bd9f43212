// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_checks/parameter_field_checks.h"

#include <cmath>
#include <limits>
#include <optional>

#include "model/command_error.h"
#include "model/extended.h"
#include "model/model_state.h"
#include "model/time_grid.h"
#include "params/editing/parameter_keys.h"
#include "params/load_parameters.h"
#include "params/number_rules.h"
#include "synthesis/scan.h"
#include "synthesis/setup_refusals.h"

namespace modal {
namespace {

// The separator a text written under another locale most likely uses, as the reading's
// own warning assumes.
char otherSeparator(char separator) {
    return separator == ',' ? '.' : ',';
}

std::string separatorName(char separator) {
    return std::string("«") + separator + "»";
}

std::string trimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A real key's value as the commands store it, or the message of why it has none.
struct Reading {
    std::optional<float> value;
    std::string message;
};

Reading readReal(const std::string& text, char separator, double fallback) {
    if (text.empty()) return {StoreSingle(fallback), {}};
    if (const std::optional<Extended> parsed = ParseReal(text, separator)) {
        try {
            return {StoreSingle(StoreDouble(*parsed)), {}};
        } catch (const FloatingPointFault& fault) {
            return {std::nullopt, fault.what()};
        }
    }
    std::string message = "не число при разделителе " + separatorName(separator);
    const char other = otherSeparator(separator);
    if (ParseReal(text, other)) {
        std::string suggestion = trimSpaces(text);
        for (char& c : suggestion) {
            if (c == other) c = separator;
        }
        message += "; " + suggestion + "?";
    }
    return {std::nullopt, message};
}

struct IntegerReading {
    std::optional<std::int32_t> value;
    std::string message;
};

IntegerReading readInteger(const std::string& text, char separator) {
    if (text.empty()) return {kDefaultInteger, {}};
    if (const std::optional<std::int32_t> parsed = ParseInteger(text)) return {*parsed, {}};
    std::string message = "не целое число";
    std::optional<Extended> real = ParseReal(text, separator);
    if (!real) real = ParseReal(text, otherSeparator(separator));
    if (real && std::isfinite(*real) && std::trunc(*real) == *real &&
        *real >= std::numeric_limits<std::int32_t>::min() &&
        *real <= std::numeric_limits<std::int32_t>::max()) {
        message += "; " + std::to_string(static_cast<std::int32_t>(*real)) + "?";
    }
    return {std::nullopt, message};
}

// The scan's refusal of `state`, whose other values are ones it accepts.
std::string refusalOf(const ModelState& state) {
    try {
        RefuseMeaninglessSetup(state);
    } catch (const CommandError& error) {
        return error.what();
    }
    return {};
}

ModelState acceptedSetup() {
    ModelState state;
    state.factor = kDefaultInteger;
    state.tfinite = StoreSingle(kDefaultInteger);
    state.x1 = 1;
    return state;
}

bool raises(float alfa, float step) {
    return StoreSingle(Extended(alfa) + step) > alfa;
}

enum Index {
    X1 = 0,
    Part = 4,
    Alfa1 = 8,
    Alfa2 = 9,
    Alfastep = 10,
    Factor = 11,
    Tfinite = 12,
    Msmax = 13,
    Dpart = 17
};

// The Robust section's keys, from Msmax to dpart, as the state holds them.
float& robustValue(RobustParameters& robust, std::size_t index) {
    float* const values[] = {&robust.Msmax, &robust.dKu, &robust.da2, &robust.da1, &robust.dpart};
    return *values[index - Msmax];
}

// The runs' refusal of a step dt=part/factor that stops advancing t before tfinite, computed
// as the runs take their clock; empty when the clock reaches tfinite.
std::string stallOf(float part, std::int32_t factor, float tfinite) {
    const float dt = StoreSingle(Divide(part, factor));
    const detail::ClockRun run =
        detail::AdvanceClock(dt, 0, tfinite, std::numeric_limits<std::int64_t>::max());
    if (run.end != detail::ClockEnd::Stalls) return {};
    try {
        detail::RefuseStalledTime();
    } catch (const CommandError& error) {
        return error.what();
    }
    return {};
}

}  // namespace

std::vector<std::string> CheckParameterFields(std::span<const std::string> texts, char separator) {
    const std::span<const ParameterKey> keys = ParameterKeys();
    std::vector<std::string> messages(keys.size());
    std::vector<std::optional<float>> reals(keys.size());
    std::optional<std::int32_t> factor;
    std::optional<std::int32_t> tfinite;
    for (std::size_t i = 0; i < keys.size() && i < texts.size(); ++i) {
        if (keys[i].kind == KeyKind::Real) {
            Reading reading = readReal(texts[i], separator, keys[i].defaultValue);
            reals[i] = reading.value;
            messages[i] = std::move(reading.message);
        } else {
            IntegerReading reading = readInteger(texts[i], separator);
            (i == Factor ? factor : tfinite) = reading.value;
            messages[i] = std::move(reading.message);
        }
    }
    if (factor) {
        ModelState state = acceptedSetup();
        state.factor = *factor;
        messages[Factor] = refusalOf(state);
    }
    if (tfinite) {
        ModelState state = acceptedSetup();
        state.tfinite = StoreSingle(*tfinite);
        messages[Tfinite] = refusalOf(state);
    }
    if (reals[X1]) {
        ModelState state = acceptedSetup();
        state.x1 = *reals[X1];
        messages[X1] = refusalOf(state);
    }
    for (std::size_t i = Msmax; i <= Dpart && i < keys.size(); ++i) {
        if (!reals[i]) continue;
        ModelState state = acceptedSetup();
        robustValue(state.robust, i) = *reals[i];
        messages[i] = refusalOf(state);
    }
    // The clock of every run, once part, factor and tfinite are each accepted on their own.
    if (reals[Part] && factor && tfinite && messages[Factor].empty() && messages[Tfinite].empty()) {
        messages[Tfinite] = stallOf(*reals[Part], *factor, StoreSingle(*tfinite));
    }
    const std::optional<float> alfa1 = reals[Alfa1];
    const std::optional<float> alfa2 = reals[Alfa2];
    const std::optional<float> step = reals[Alfastep];
    if (alfa1 && alfa2 && !(*alfa1 < *alfa2)) messages[Alfa1] = kEmptyRangeText;
    if (step) {
        bool stalls = !(*step > 0);
        // The step that raises alfa at both ends of the range raises it in between, where
        // the numbers are no larger.
        if (!stalls && alfa1 && alfa2 && *alfa1 < *alfa2) {
            const float last = std::nextafter(*alfa2, -std::numeric_limits<float>::infinity());
            stalls = !raises(*alfa1, *step) || !raises(std::max(last, *alfa1), *step);
        }
        if (stalls) messages[Alfastep] = kDegreeNotRisingText;
    }
    return messages;
}

}  // namespace modal
