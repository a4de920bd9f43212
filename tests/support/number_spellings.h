// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace modal::testing {

// One value written one way: what the real-number rule makes of it, whatever the spelling
// (a long run of digits, a long fraction, a large or small exponent). Every reader of
// numbers (the file, --set, the typed degree, the dialog's checks) must agree with it.
struct NumberSpelling {
    std::string name;
    std::string text;                  // with "." as the separator
    std::optional<long double> value;  // nothing: not a number (beyond the extended range)
};

inline std::string Repeated(char c, std::size_t count) {
    return std::string(count, c);
}

// 1 + 2^-64 exactly: halfway between 1 and the next extended value above it.
inline const std::string kHalfwayAboveOne =
    "1.0000000000000000000542101086242752217003726400434970855712890625";

inline std::vector<NumberSpelling> NumberSpellings() {
    const long double aboveOne = std::nextafter(1.0L, 2.0L);
    return {
        // Beyond the extended range upwards: not a number.
        {"HugeByExponent", "1e5000", std::nullopt},
        {"HugeByDigits", Repeated('1', 5000), std::nullopt},
        {"HugeByDigitsAndFraction", "1" + Repeated('0', 5000) + "." + Repeated('0', 3000),
         std::nullopt},
        {"HugeBySmallMantissaAndExponent", "0." + Repeated('0', 3000) + "1e8000", std::nullopt},
        {"HugeByEnormousExponent", "1e" + Repeated('9', 40), std::nullopt},
        // Non-zero but below the smallest normal extended value: not a number either.
        {"TinyByExponent", "1e-5000", std::nullopt},
        {"TinyByFraction", "0." + Repeated('0', 5000) + "1", std::nullopt},
        {"TinyByDigitsAndExponent", Repeated('1', 3000) + "e-8000", std::nullopt},
        {"TinyByEnormousNegativeExponent", "1e-" + Repeated('9', 40), std::nullopt},
        // Within the extended range but beyond single precision: a number.
        {"LargeByExponent", "1e4000", 1e4000L},
        {"LargeByDigits", "1" + Repeated('0', 4000), 1e4000L},
        {"LargeByFractionAndExponent", "0." + Repeated('0', 999) + "1e5000", 1e4000L},
        {"SmallByExponent", "1e-4000", 1e-4000L},
        {"SmallByFraction", "0." + Repeated('0', 3999) + "1", 1e-4000L},
        {"SmallByDigitsAndExponent", "1" + Repeated('0', 5000) + "e-9000", 1e-4000L},
        {"NearSmallestNormalByExponent", "1e-4930", 1e-4930L},
        {"NearSmallestNormalByFraction", "0." + Repeated('0', 4929) + "1", 1e-4930L},
        // Below the normal extended values (about 3.4e-4932) is beyond the range as well.
        {"SubnormalByExponent", "1e-4940", std::nullopt},
        {"SubnormalByFraction", "0." + Repeated('0', 4939) + "1", std::nullopt},
        // An ordinary value, however padded.
        {"Plain", "2.5", 2.5L},
        {"ByExponent", "25e-1", 2.5L},
        {"LongTrailingZeros", "2.5" + Repeated('0', 20000), 2.5L},
        {"LongLeadingZeros", Repeated('0', 20000) + "2.5", 2.5L},
        {"LongDigitsAndExponent", "25" + Repeated('0', 20000) + "e-20001", 2.5L},
        {"LeadingZerosBeforeExponent", "0." + Repeated('0', 20000) + "25e20001", 2.5L},
        // A digit far past the leading ones still decides a tie.
        {"ExactTieRoundsToEven", kHalfwayAboveOne, 1.0L},
        {"TieBrokenByALateDigit", kHalfwayAboveOne + Repeated('0', 20000) + "1", aboveOne},
        // Zero stays zero, with any exponent.
        {"ZeroWithHugeExponent", "0e" + Repeated('9', 40), 0.0L},
        {"LongZero", "0." + Repeated('0', 20000), 0.0L},
    };
}

}  // namespace modal::testing
