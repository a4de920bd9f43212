// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/parameter_keys.h"

#include <array>

namespace modal {
namespace {

// Holds the fixed tables of keys and sections and finds entries in them by a linear scan that
// ignores ASCII letter case. The look-ups return pointers into these static tables, so a result
// stays valid for the whole run, and one key gives the same address however its name was typed.
// The array size must follow the rows: with fewer rows than 18 the rest would silently become
// entries with empty names.
constexpr std::array<ParameterKey, 18> kKeys{{
    {"Data", "x1", KeyKind::Real, kDefaultReal},
    {"Data", "f0", KeyKind::Real, kDefaultReal},
    {"Data", "Ku", KeyKind::Real, kDefaultReal},
    {"Data", "Kf", KeyKind::Real, kDefaultReal},
    {"Data", "part", KeyKind::Real, kDefaultReal},
    {"Data", "u0", KeyKind::Real, kDefaultReal},
    {"L1P", "a2", KeyKind::Real, kDefaultReal},
    {"L1P", "a1", KeyKind::Real, kDefaultReal},
    {"alfa", "alfa1", KeyKind::Real, kDefaultReal},
    {"alfa", "alfa2", KeyKind::Real, kDefaultReal},
    {"alfa", "alfastep", KeyKind::Real, kDefaultReal},
    {"Model", "factor", KeyKind::Integer, kDefaultInteger},
    {"Model", "tfinite", KeyKind::Integer, kDefaultInteger},
    {"Robust", "Msmax", KeyKind::Real, kDefaultRobust},
    {"Robust", "dKu", KeyKind::Real, kDefaultRobust},
    {"Robust", "da2", KeyKind::Real, kDefaultRobust},
    {"Robust", "da1", KeyKind::Real, kDefaultRobust},
    {"Robust", "dpart", KeyKind::Real, kDefaultRobust},
}};

// Spelled and ordered as in kKeys; a section added there needs its name here too, or
// FindParameterSection will not find it.
constexpr std::array<std::string_view, 5> kSections{"Data", "L1P", "alfa", "Model", "Robust"};

// Independent of the locale, so bytes outside A to Z, UTF-8 letters included, compare exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const ParameterKey> ParameterKeys() {
    return kKeys;
}

std::span<const std::string_view> ParameterSections() {
    return kSections;
}

bool SameIniName(std::string_view a, std::string_view b) {
    // Equal lengths also keep b[i] in range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

const ParameterKey* FindParameterKey(std::string_view section, std::string_view key) {
    // Iterates by reference because the address of the entry is returned; a copy would leave it
    // dangling.
    for (const ParameterKey& entry : kKeys) {
        if (SameIniName(entry.section, section) && SameIniName(entry.key, key)) return &entry;
    }
    return nullptr;
}

const std::string_view* FindParameterSection(std::string_view section) {
    for (const std::string_view& name : kSections) {
        if (SameIniName(name, section)) return &name;
    }
    return nullptr;
}

}  // namespace modal
