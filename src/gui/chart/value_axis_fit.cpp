// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/value_axis_fit.h"

#include <QAbstractAxis>
#include <QValueAxis>
#include <QVariant>
#include <QXYSeries>

namespace modal {
namespace {

// Kept on the axis itself, so that whatever holds the axis or one of its series (the
// markers, the read-outs, the exports) converts alike.
constexpr char kExponentProperty[] = "modalShownExponent";
// The title without its factor, kept so that a new factor replaces the old one instead of being
// added behind it.
constexpr char kTitleProperty[] = "modalPlainTitle";

// The exponents of the horizontal and the vertical axis `series` is plotted against.
std::pair<int, int> exponentsOf(const QXYSeries& series) {
    // An axis that is not attached counts as exponent 0.
    int horizontal = 0;
    int vertical = 0;
    // attachedAxes() only reads, but Qt declares it non-const.
    for (const QAbstractAxis* axis : const_cast<QXYSeries&>(series).attachedAxes()) {
        (axis->orientation() == Qt::Horizontal ? horizontal : vertical) = ShownExponent(axis);
    }
    return {horizontal, vertical};
}

}  // namespace

// An axis never given an exponent has no such property, and the empty QVariant converts to 0.
int ShownExponent(const QAbstractAxis* axis) {
    return axis->property(kExponentProperty).toInt();
}

QString PlainTitle(const QAbstractAxis* axis) {
    const QVariant plain = axis->property(kTitleProperty);
    return plain.isValid() ? plain.toString() : axis->titleText();
}

// Changes the exponent and title only; the range keeps its numbers, so callers set it afterwards.
void SetShownExponent(QAbstractAxis* axis, int exponent) {
    // The title check matters on the first call with exponent 0, which must still record the plain
    // title.
    if (ShownExponent(axis) == exponent && axis->property(kTitleProperty).isValid()) return;
    const QString plain = PlainTitle(axis);
    axis->setProperty(kTitleProperty, plain);
    axis->setProperty(kExponentProperty, exponent);
    const QString factor = QString::fromStdString(ExponentFactor(exponent));
    const QString title = factor.isEmpty() ? plain : plain + QStringLiteral(", ") + factor;
    if (axis->titleText() != title) axis->setTitleText(title);
}

double ShownValue(const QAbstractAxis* axis, double value) {
    return ToShown(value, ShownExponent(axis));
}

double DataValue(const QAbstractAxis* axis, double shown) {
    return FromShown(shown, ShownExponent(axis));
}

// `low` and `high` are data values, converted with the exponent the axis already has.
void ShowDataRange(QValueAxis* axis, double low, double high) {
    axis->setRange(ShownValue(axis, low), ShownValue(axis, high));
}

// Unlike ShowDataRange(), takes limits already in shown units, so they go to the axis unconverted.
void ShowLimits(QValueAxis* axis, const AxisLimits& limits) {
    SetShownExponent(axis, limits.exponent);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setLabelFormat(QString::fromStdString(limits.labelFormat));
    axis->setRange(limits.min, limits.max);
    axis->setTickCount(limits.tickCount);
}

void FitValueAxis(QValueAxis* axis, double low, double high) {
    ShowLimits(axis, PaddedLimits(low, high));
}

void RoundShownRange(QValueAxis* axis) {
    AxisLimits limits = RoundedLimits(axis->min(), axis->max());
    // The axis range was already in shown units, so the axis keeps its exponent; another one would
    // change what the same numbers mean.
    limits.exponent = ShownExponent(axis);
    ShowLimits(axis, limits);
}

QList<QPointF> ShownPoints(const QXYSeries& series, QList<QPointF> points) {
    const auto [horizontal, vertical] = exponentsOf(series);
    // Without scaling on either axis the list goes back untouched, sparing a pass over long
    // curves.
    if (horizontal == 0 && vertical == 0) return points;
    for (QPointF& point : points) {
        point = QPointF(ToShown(point.x(), horizontal), ToShown(point.y(), vertical));
    }
    return points;
}

QPointF ShownPoint(const QXYSeries& series, QPointF point) {
    const auto [horizontal, vertical] = exponentsOf(series);
    return {ToShown(point.x(), horizontal), ToShown(point.y(), vertical)};
}

// The inverse of ShownPoint(), for values read back from the chart, such as those of mapToValue().
QPointF DataPoint(const QXYSeries& series, QPointF shown) {
    const auto [horizontal, vertical] = exponentsOf(series);
    return {FromShown(shown.x(), horizontal), FromShown(shown.y(), vertical)};
}

}  // namespace modal
