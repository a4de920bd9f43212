// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <vector>

namespace modal {

// The message beside a field whose range is empty: the scan would run no degree.
inline constexpr const char* kEmptyRangeText =
    "Диапазон alfa1..alfa2 пуст: задайте alfa1 меньше alfa2";

// Checks the texts of the eighteen parameters (in ParameterKeys() order; an empty text
// stands for the key's default) as the commands would read them under `separator`, and
// gives one message per key, empty where its text is fine:
// - a real that is not a number under the separator: "не число при разделителе «,»", with
//   "; 0,5?" when the text is a number under the other separator; a number beyond single
//   precision: the fault the reading would end with ("Floating point overflow");
// - factor and tfinite by the integer rule: "не целое число", with "; 20?" for a real
//   that has an integer value;
// - the scan's own refusals, with their texts: factor outside 1..10000000, tfinite and x1
//   not positive, a negative Msmax, a tolerance below 0 or of 100 or more, an alfastep that
//   does not raise alfa over the range (beside alfastep),
//   and an empty range alfa1 >= alfa2 (beside alfa1, kEmptyRangeText);
// - the runs' refusal of a step dt=part/factor that would stop advancing t before tfinite
//   (beside tfinite), with its text.
std::vector<std::string> CheckParameterFields(std::span<const std::string> texts, char separator);

}  // namespace modal
