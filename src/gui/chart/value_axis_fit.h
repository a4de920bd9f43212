// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>

#include "gui/chart/axis_limits.h"

class QAbstractAxis;
class QValueAxis;
class QXYSeries;

namespace modal {

// Shows `limits` on `axis`: its range, its ticks, their label format and the unit the
// numbers count in (named in the title), all at once.
void ShowLimits(QValueAxis* axis, const AxisLimits& limits);

// Fits `axis` to values from `low` to `high` (PaddedLimits): round ticks, clean labels and
// a margin on both sides, for any finite values, tiny, huge, negative or all alike.
// Non-finite bounds give the plain 0..1.
void FitValueAxis(QValueAxis* axis, double low, double high);

// Rounds the range the axis shows now outwards to round ticks (a zoom's edges fall
// anywhere), keeping the labels clean and the unit the numbers count in.
void RoundShownRange(QValueAxis* axis);

// The power of ten an axis's numbers count in (AxisLimits::exponent): a curve's values are
// shown on it divided by 10^exponent. 0 for an axis never scaled.
int ShownExponent(const QAbstractAxis* axis);
// Makes `axis` count in units of 10^exponent and names the factor after its title
// ("x(t), ×1e-17"; the title as it was for 0). The range is left to the caller.
void SetShownExponent(QAbstractAxis* axis, int exponent);
// The title the axis has at exponent 0.
QString PlainTitle(const QAbstractAxis* axis);

// A value as `axis` shows it, and a shown value as the value it stands for.
double ShownValue(const QAbstractAxis* axis, double value);
double DataValue(const QAbstractAxis* axis, double shown);
// Shows [low, high], given in the values' own units, on the axis in the units it counts in.
void ShowDataRange(QValueAxis* axis, double low, double high);

// Points as `series` plots them against its axes, and a plotted point as the values it
// stands for: what a curve hands the chart and what a read-out takes back.
QList<QPointF> ShownPoints(const QXYSeries& series, QList<QPointF> points);
QPointF ShownPoint(const QXYSeries& series, QPointF point);
QPointF DataPoint(const QXYSeries& series, QPointF shown);

}  // namespace modal
