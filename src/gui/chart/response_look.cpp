// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/response_look.h"

#include "gui/chart/axis_limits.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

namespace modal {
namespace {

const QColor kSetPointColour(96, 96, 96);
const QColor kBandColour(0, 0, 255, 24);
// The least share of the left axis's range x's own range keeps when the axis is widened to
// hold the band.
constexpr double kBandMinShare = 0.1;

void leaveOutOfLegend(QChart* chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

void attach(const ResponseChartParts& parts, QAbstractSeries* series) {
    parts.chart->addSeries(series);
    series->attachAxis(parts.time);
    series->attachAxis(parts.left);
    leaveOutOfLegend(parts.chart, series);
}

}  // namespace

ResponseGuides AddResponseGuides(const ResponseChartParts& parts) {
    ResponseGuides guides;
    QChart* chart = parts.chart;
    parts.x->setName(QString::fromUtf8(kResponseXAxisTitle));
    parts.u->setName(QString::fromUtf8(kResponseUAxisTitle));
    parts.xExact->setName(QString::fromUtf8(kExactCurveName));

    auto* upper = new QLineSeries(chart);
    auto* lower = new QLineSeries(chart);
    guides.band = new QAreaSeries(upper, lower);
    guides.band->setParent(chart);
    guides.band->setObjectName(QStringLiteral("ResponseBand"));
    guides.band->setName(QStringLiteral("±5%"));
    guides.band->setBrush(kBandColour);
    guides.band->setPen(Qt::NoPen);
    attach(parts, guides.band);

    guides.setPoint = new QLineSeries(chart);
    guides.setPoint->setObjectName(QStringLiteral("ResponseSetPoint"));
    guides.setPoint->setName(QStringLiteral("1"));
    QPen dashed(kSetPointColour);
    dashed.setStyle(Qt::DashLine);
    dashed.setWidthF(1);
    guides.setPoint->setPen(dashed);
    attach(parts, guides.setPoint);

    // A chart draws its series in the order they came in: the curves come in again after the
    // guides, or a settled x(t) would lie under the dashed set point and look dashed itself.
    for (QAbstractSeries* curve :
         {static_cast<QAbstractSeries*>(parts.x), static_cast<QAbstractSeries*>(parts.u),
          static_cast<QAbstractSeries*>(parts.xExact)}) {
        if (!chart->series().contains(curve)) continue;
        const QList<QAbstractAxis*> axes = curve->attachedAxes();
        chart->removeSeries(curve);
        chart->addSeries(curve);
        for (QAbstractAxis* axis : axes) curve->attachAxis(axis);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    return guides;
}

void ShowResponseGuides(const ResponseChartParts& parts, const ResponseGuides& guides, double end) {
    const double low = DataValue(parts.left, parts.left->min());
    const double high = DataValue(parts.left, parts.left->max());
    const double bandLow = std::min(low, kSetPoint - kSettlingBand);
    const double bandHigh = std::max(high, kSetPoint + kSettlingBand);
    // Holding the band must leave x a share of the plot's height: a response that never
    // comes near the set point (x below 1e-16 for a degree near 0) keeps its own range,
    // and the band lies outside it.
    const bool worthHolding = high - low >= kBandMinShare * (bandHigh - bandLow);
    if (worthHolding && (low > kSetPoint - kSettlingBand || high < kSetPoint + kSettlingBand)) {
        const int before = ShownExponent(parts.left);
        FitValueAxis(parts.left, bandLow, bandHigh);
        // The curves on the left axis were handed over in the units it counted in before.
        const int after = ShownExponent(parts.left);
        for (QLineSeries* curve : {parts.x, parts.xExact}) {
            if (before == after || curve->count() == 0) continue;
            QList<QPointF> points = curve->points();
            for (QPointF& point : points) point.setY(ToShown(FromShown(point.y(), before), after));
            curve->replace(points);
        }
    }
    const auto line = [&](double value) {
        return QList<QPointF>{ShownPoint(*guides.setPoint, QPointF(0, value)),
                              ShownPoint(*guides.setPoint, QPointF(end, value))};
    };
    guides.setPoint->replace(line(kSetPoint));
    guides.band->upperSeries()->replace(line(kSetPoint + kSettlingBand));
    guides.band->lowerSeries()->replace(line(kSetPoint - kSettlingBand));
    // Guides far outside the axis's range (1e17 of its units away, for a response counted
    // in units of 1e-17) would be drawn at coordinates the painter cannot hold: they show only
    // while they reach into the range.
    const double shownLow = DataValue(parts.left, parts.left->min());
    const double shownHigh = DataValue(parts.left, parts.left->max());
    const bool reached =
        kSetPoint + kSettlingBand >= shownLow && kSetPoint - kSettlingBand <= shownHigh;
    guides.setPoint->setVisible(reached);
    guides.band->setVisible(reached);
    // The exact curve enters and leaves the chart, and a series shown again shows its marker
    // again: the legend makes a marker for every series that enters, and the guides' ones
    // stay out.
    leaveOutOfLegend(parts.chart, guides.band);
    leaveOutOfLegend(parts.chart, guides.setPoint);
}

void SetResponseTimeRange(const ResponseChartParts& parts, double from, double to) {
    ShowDataRange(parts.time, from, to);
    parts.time->setTickType(QValueAxis::TicksDynamic);
    parts.time->setTickAnchor(0);
    parts.time->setTickInterval(NiceStep(parts.time->max() - parts.time->min()));
}

}  // namespace modal
