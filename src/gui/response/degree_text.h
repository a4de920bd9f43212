// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace modal {

// A stability degree typed by the user, read with the decimal separator of the parameter
// file (the degree box's rule): its single-precision value, or nothing for text that is no
// number.
std::optional<float> ReadTypedDegree(const std::string& typed, char separator);

// The refusal of a typed degree that is no number: what is needed, which separator, and,
// when the text reads with the other one, the text as it should be typed ("0,5?").
QString DegreeRefusal(const std::string& typed, char separator);

}  // namespace modal
