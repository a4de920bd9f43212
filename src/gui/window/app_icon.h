// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace modal {

// The program's icon: a small chart with a falling-and-rising blue curve, a green curve
// and a red limit line, drawn at 16, 32, 48 and 64 pixels.
QIcon ApplicationIcon();

}  // namespace modal
