// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/response_look.h"

#include "gui/chart/axis_limits.h"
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

    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    return guides;
}

void ShowResponseGuides(const ResponseChartParts& parts, const ResponseGuides& guides, double end) {
    // The exact curve enters and leaves the chart; the legend makes a marker for every series
    // that enters, and the guides' ones stay out.
    leaveOutOfLegend(parts.chart, guides.band);
    leaveOutOfLegend(parts.chart, guides.setPoint);
    guides.setPoint->replace({QPointF(0, kSetPoint), QPointF(end, kSetPoint)});
    guides.band->upperSeries()->replace(
        {QPointF(0, kSetPoint + kSettlingBand), QPointF(end, kSetPoint + kSettlingBand)});
    guides.band->lowerSeries()->replace(
        {QPointF(0, kSetPoint - kSettlingBand), QPointF(end, kSetPoint - kSettlingBand)});
    const double low = parts.left->min();
    const double high = parts.left->max();
    if (low > kSetPoint - kSettlingBand || high < kSetPoint + kSettlingBand) {
        const AxisLimits limits = PaddedLimits(std::min(low, kSetPoint - kSettlingBand),
                                               std::max(high, kSetPoint + kSettlingBand));
        parts.left->setRange(limits.min, limits.max);
        parts.left->setTickCount(limits.tickCount);
    }
}

void SetResponseTimeRange(const ResponseChartParts& parts, double from, double to) {
    parts.time->setRange(from, to);
    parts.time->setTickType(QValueAxis::TicksDynamic);
    parts.time->setTickAnchor(0);
    parts.time->setTickInterval(NiceStep(to - from));
}

}  // namespace modal
