// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_layout.h"

#include <algorithm>

namespace modal {
namespace {

constexpr int kLogHeight = 223;
// From the top of the buttons' row to the top of the log.
constexpr int kButtonRowHeight = 384 - 344;
constexpr int kGapUnderChart = 344 - 337;

}  // namespace

WindowLayout LayOutWindow(QSize client) {
    const int width = std::max(client.width(), kMinimumClientSize.width());
    const int height = std::max(client.height(), kMinimumClientSize.height());
    const int logTop = height - kLogHeight;
    const int rowTop = logTop - kButtonRowHeight;
    const int chartHeight = rowTop - kGapUnderChart;
    WindowLayout layout;
    layout.chart = QRect(0, 0, width, chartHeight);
    layout.scanButton = QRect(8, rowTop, 137, 25);
    layout.typedDegreeButton = QRect(152, rowTop, 145, 25);
    layout.degreeEdit = QRect(304, rowTop, 121, 21);
    layout.log = QRect(0, logTop, width, kLogHeight);
    return layout;
}

}  // namespace modal
