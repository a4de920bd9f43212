// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/editing/parameter_keys.h"

#include <array>

namespace modal {
namespace {

constexpr std::array<ParameterKey, 13> kKeys{{
    {"Data", "x1", KeyKind::Real},
    {"Data", "f0", KeyKind::Real},
    {"Data", "Ku", KeyKind::Real},
    {"Data", "Kf", KeyKind::Real},
    {"Data", "part", KeyKind::Real},
    {"Data", "u0", KeyKind::Real},
    {"L1P", "a2", KeyKind::Real},
    {"L1P", "a1", KeyKind::Real},
    {"alfa", "alfa1", KeyKind::Real},
    {"alfa", "alfa2", KeyKind::Real},
    {"alfa", "alfastep", KeyKind::Real},
    {"Model", "factor", KeyKind::Integer},
    {"Model", "tfinite", KeyKind::Integer},
}};

constexpr std::array<std::string_view, 4> kSections{"Data", "L1P", "alfa", "Model"};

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
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

const ParameterKey* FindParameterKey(std::string_view section, std::string_view key) {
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
