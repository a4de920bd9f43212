// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_layout.h"

#include <algorithm>

namespace modal {
namespace {

constexpr int kMemoHeight = 223;
// From the top of the buttons' row to the top of the log.
constexpr int kButtonRowHeight = 384 - 344;
constexpr int kGapUnderChart = 344 - 337;

}  // namespace

WindowLayout LayOutWindow(QSize client) {
    const int width = std::max(client.width(), kMinimumClientSize.width());
    const int height = std::max(client.height(), kMinimumClientSize.height());
    const int memoTop = height - kMemoHeight;
    const int rowTop = memoTop - kButtonRowHeight;
    const int chartHeight = rowTop - kGapUnderChart;
    WindowLayout layout;
    layout.chart = QRect(0, 0, width, chartHeight);
    layout.button1 = QRect(8, rowTop, 137, 25);
    layout.button2 = QRect(152, rowTop, 145, 25);
    layout.edit1 = QRect(304, rowTop, 121, 21);
    layout.memo = QRect(0, memoTop, width, kMemoHeight);
    return layout;
}

}  // namespace modal
