// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/column_thinning.h"

#include <algorithm>
#include <cmath>

namespace modal {

int ColumnOf(double x, const PixelColumns& columns) {
    const double width = columns.xMax - columns.xMin;
    if (!(width >= 0) || !std::isfinite(width)) return 0;
    if (x < columns.xMin) return -1;
    const int count = std::max(columns.count, 1);
    if (x > columns.xMax) return count;
    if (count == 1 || width == 0) return 0;
    const double position = std::floor((x - columns.xMin) / width * count);
    // xMax itself, rounding just below it, and a NaN all go to the last column.
    if (!(position < count)) return count - 1;
    return static_cast<int>(position);
}

}  // namespace modal
