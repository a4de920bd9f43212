// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/response_bundle.h"

#include <QChart>
#include <QColor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QList>
#include <QPen>
#include <QPointF>

#include "gui/chart/value_axis_fit.h"

namespace modal {
namespace {

// Makes one empty grey line on the time and left axes; ShowResponseBundle fills it with points.
QLineSeries* bundleLine(const ResponseChartParts& parts) {
    auto* series = new QLineSeries(parts.chart);
    series->setObjectName(QStringLiteral("ResponseCorner"));
    QPen pen(QColor(170, 170, 170));
    pen.setWidthF(0.8);
    series->setPen(pen);
    parts.chart->addSeries(series);
    series->attachAxis(parts.time);
    series->attachAxis(parts.left);
    // The legend makes a series' marker when the series enters the chart, so hiding it has to
    // follow addSeries.
    for (QLegendMarker* marker : parts.chart->legend()->markers(series)) marker->setVisible(false);
    return series;
}

// A chart draws its series in the order they were added: the window's own curves are added
// again after the bundle, so that they are drawn over it.
void bringToFront(const ResponseChartParts& parts) {
    for (QLineSeries* own : {parts.x, parts.u, parts.xExact}) {
        // The exact curve is in the chart only while it has samples.
        if (!parts.chart->series().contains(own)) continue;
        // Copied before the removal, which detaches the series from its axes.
        const QList<QAbstractAxis*> axes = own->attachedAxes();
        parts.chart->removeSeries(own);
        parts.chart->addSeries(own);
        for (QAbstractAxis* axis : axes) own->attachAxis(axis);
    }
}

// Picks whole rows of the corner by position, still in data units; the caller converts them to the
// axes' units.
QList<QPointF> thinnedX(const Response& corner, const PixelColumns& columns) {
    const std::span<const ResponseRow> rows(corner.rows);
    QList<QPointF> points;
    for (const std::size_t kept : ThinnedPositions(
             rows, columns, [](const ResponseRow& row) { return double(row.t); },
             [](const ResponseRow& row) { return double(row.x); })) {
        points.append(QPointF(rows[kept].t, rows[kept].x));
    }
    return points;
}

}  // namespace

void ShowResponseBundle(const ResponseChartParts& parts, std::vector<QLineSeries*>& bundle,
                        std::span<const Response> corners, const PixelColumns& columns) {
    // Lines are reused between calls: with 5 lines and 3 corners the last two go, with 2 and 3 one
    // is made.
    while (bundle.size() > corners.size()) {
        parts.chart->removeSeries(bundle.back());
        // removeSeries hands ownership back to the caller, so the line is deleted here.
        delete bundle.back();
        bundle.pop_back();
    }
    const bool added = bundle.size() < corners.size();
    while (bundle.size() < corners.size()) bundle.push_back(bundleLine(parts));
    // Only new lines land on top of the window's curves; reused ones already lie beneath.
    if (added) bringToFront(parts);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // parts.x stands in for the bundle's line, as both count on the same two axes.
        bundle[i]->replace(ShownPoints(*parts.x, thinnedX(corners[i], columns)));
    }
}

}  // namespace modal
