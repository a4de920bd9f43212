// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

namespace modal {

// Where the window's controls go for a client size, in device-independent pixels.
struct WindowLayout {
    QRect chart;
    QRect scanButton;
    QRect typedDegreeButton;
    QRect degreeEdit;
    QRect log;
};

// The client size the window opens with, and the smallest it can be made: at the minimum
// the chart keeps a usable plot and nothing overlaps.
inline constexpr QSize kDefaultClientSize(742, 607);
inline constexpr QSize kMinimumClientSize(440, 500);

// The chart across the full width at the top, the log (223 high) across the full width at
// the bottom and the row of buttons 7 pixels under the chart: extra height goes to the
// chart alone. At the default size this is the window's classic layout: chart 337 high,
// buttons at y = 344, log from y = 384. Sizes below the minimum are laid out as the
// minimum (the window does not get that small).
WindowLayout LayOutWindow(QSize client);

}  // namespace modal
