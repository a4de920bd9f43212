// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

#include "params/load_parameters.h"

namespace modal {

// How a key's value text is read: by the real-number rule with the locale's decimal
// separator, or by the integer rule.
enum class KeyKind { Real, Integer };

// One key the program reads, as the parameter file's table names it.
struct ParameterKey {
    std::string_view section;
    std::string_view key;
    KeyKind kind;
    // What a missing, empty or unreadable value reads as.
    double defaultValue;
};

// The eighteen keys in the order the commands read them (Data, L1P, alfa, Model, Robust).
std::span<const ParameterKey> ParameterKeys();

// The five sections, in the same order.
std::span<const std::string_view> ParameterSections();

// Names compare as the reader compares them: ASCII letters ignore case, nothing else does.
bool SameIniName(std::string_view a, std::string_view b);

// The key `key` of section `section` (names in any letter case), or null.
const ParameterKey* FindParameterKey(std::string_view section, std::string_view key);

// The section's name as the table spells it (any letter case matches), or null.
const std::string_view* FindParameterSection(std::string_view section);

}  // namespace modal
