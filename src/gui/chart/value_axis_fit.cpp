// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/value_axis_fit.h"

#include <QValueAxis>

namespace modal {

void ShowLimits(QValueAxis* axis, const AxisLimits& limits) {
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setLabelFormat(QString::fromStdString(limits.labelFormat));
    axis->setRange(limits.min, limits.max);
    axis->setTickCount(limits.tickCount);
}

void FitValueAxis(QValueAxis* axis, double low, double high) {
    ShowLimits(axis, PaddedLimits(low, high));
}

void RoundShownRange(QValueAxis* axis) {
    ShowLimits(axis, NiceLimits(axis->min(), axis->max()));
}

}  // namespace modal
