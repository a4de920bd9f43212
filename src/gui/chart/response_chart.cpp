// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/response_chart.h"

#include "gui/chart/axis_limits.h"
#include "gui/chart/chart_geometry.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLegend>
#include <QLineSeries>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "gui/chart/column_thinning.h"
#include "log/log_line.h"
#include "model/response.h"

namespace modal {
namespace {

const QColor kXColour(0, 0, 255);
const QColor kUColour(0, 128, 0);

QLineSeries* makeSeries(QChart* chart, const char* name, const QColor& colour, QValueAxis* time,
                        QValueAxis* vertical) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(QString::fromUtf8(name));
    series->setName(QString::fromUtf8(name));
    series->setColor(colour);
    series->setPointsVisible(false);
    series->setPointLabelsVisible(false);
    chart->addSeries(series);
    series->attachAxis(time);
    series->attachAxis(vertical);
    return series;
}

// The exact check's reached samples as points at their rows' times, thinned as the model's
// curve is; `low` and `high` widen to the values kept.
QList<QPointF> exactCurve(std::span<const ResponseRow> rows, std::span<const ExactSample> exact,
                          const PixelColumns& columns, double& low, double& high) {
    std::vector<QPointF> reached;
    for (std::size_t i = 0; i < rows.size() && i < exact.size(); ++i) {
        if (!exact[i].reached) continue;
        reached.emplace_back(rows[i].t, exact[i].x);
        low = std::min(low, exact[i].x);
        high = std::max(high, exact[i].x);
    }
    QList<QPointF> points;
    const auto t = [](const QPointF& point) { return point.x(); };
    const auto x = [](const QPointF& point) { return point.y(); };
    for (const std::size_t kept :
         ThinnedPositions(std::span<const QPointF>(reached), columns, t, x)) {
        points.append(reached[kept]);
    }
    return points;
}

// Puts the exact curve into the chart, or takes it out, as it has points or not.
void showExactCurve(const ResponseChartParts& parts, const QList<QPointF>& points) {
    const bool shown = parts.chart->series().contains(parts.xExact);
    if (points.isEmpty()) {
        if (shown) {
            parts.chart->removeSeries(parts.xExact);
            // The chart gave up the series with it: owned again, it goes with the chart.
            parts.xExact->setParent(parts.chart);
        }
        parts.xExact->clear();
        return;
    }
    if (!shown) {
        parts.chart->addSeries(parts.xExact);
        parts.xExact->attachAxis(parts.time);
        parts.xExact->attachAxis(parts.left);
    }
    parts.xExact->replace(points);
}

// Round ticks around [low, high] with a margin; a constant curve still shows as a line
// inside the plot rather than on its edge.
void fitAxis(QValueAxis* axis, double low, double high) {
    FitValueAxis(axis, low, high);
}

// The rows' points of one curve that draw it as all of them would at this resolution.
template <typename ValueOf>
QList<QPointF> thinnedCurve(std::span<const ResponseRow> rows, const PixelColumns& columns,
                            ValueOf valueOf) {
    const auto t = [](const ResponseRow& row) { return static_cast<double>(row.t); };
    const auto value = [&valueOf](const ResponseRow& row) {
        return static_cast<double>(valueOf(row));
    };
    QList<QPointF> points;
    for (const std::size_t kept : ThinnedPositions(rows, columns, t, value)) {
        points.append(QPointF(t(rows[kept]), value(rows[kept])));
    }
    return points;
}

template <typename ValueOf>
void fitToValues(QValueAxis* axis, std::span<const ResponseRow> rows, ValueOf valueOf) {
    if (rows.empty()) return ShowLimits(axis, NiceLimits(0, 1));
    const auto [lowest, highest] = std::minmax_element(
        rows.begin(), rows.end(),
        [&valueOf](const ResponseRow& a, const ResponseRow& b) { return valueOf(a) < valueOf(b); });
    fitAxis(axis, valueOf(*lowest), valueOf(*highest));
}

// The run's own span, not a rounded one: a run ends just past tfinite, or earlier when
// abandoned, and either end is worth seeing at the edge.
double timeSpan(const Response& response) {
    const auto& rows = response.rows;
    return rows.empty() || !(rows.back().t > 0) ? 1 : rows.back().t;
}

// The axis spans the run exactly; its ticks still fall on round times from 0.
void fitTimeAxis(QValueAxis* axis, double end) {
    axis->setRange(0, end);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(NiceStep(end));
}

}  // namespace

ResponseChartParts BuildResponseChart(QWidget* parent) {
    ResponseChartParts parts;
    parts.chart = new QChart();
    QChart* chart = parts.chart;
    chart->legend()->setVisible(false);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);

    parts.time = MakeValueAxis(chart, kResponseTimeAxisTitle, Qt::black, Qt::AlignBottom);
    parts.left = MakeValueAxis(chart, kResponseXAxisTitle, kXColour, Qt::AlignLeft);
    parts.right = MakeValueAxis(chart, kResponseUAxisTitle, kUColour, Qt::AlignRight);
    // One grid: the right axis's ticks fall between the left one's and would double it.
    parts.right->setGridLineVisible(false);
    parts.right->setMinorGridLineVisible(false);
    parts.x = makeSeries(chart, "ResponseX", kXColour, parts.time, parts.left);
    parts.u = makeSeries(chart, "ResponseU", kUColour, parts.time, parts.right);
    parts.xExact = new QLineSeries(chart);
    parts.xExact->setObjectName(QStringLiteral("ResponseXExact"));
    parts.xExact->setName(QStringLiteral("ResponseXExact"));
    QPen dashed(kXColour);
    dashed.setStyle(Qt::DashLine);
    parts.xExact->setPen(dashed);
    parts.xExact->setPointsVisible(false);

    parts.view = new QChartView(chart, parent);
    // Under the view, findChild() reaches the series by name; the scene still deletes it.
    chart->setParent(parts.view);
    parts.view->setObjectName(QStringLiteral("ResponseChart"));
    parts.view->setFrameShape(QFrame::NoFrame);
    parts.view->setBackgroundBrush(Qt::white);
    parts.view->setRenderHint(QPainter::Antialiasing, true);
    return parts;
}

void ShowResponse(const ResponseChartParts& parts, const Response& response, float alfa,
                  int pixelColumns) {
    ShowResponse(parts, response, {}, alfa, pixelColumns);
}

void ShowResponse(const ResponseChartParts& parts, const Response& response, float alfa,
                  const PixelColumns& columns) {
    ShowResponse(parts, response, {}, alfa, columns);
}

void ShowResponse(const ResponseChartParts& parts, const Response& response,
                  std::span<const ExactSample> exact, float alfa, int pixelColumns) {
    ShowResponse(parts, response, exact, alfa, PixelColumns{pixelColumns, 0, timeSpan(response)});
}

void ShowResponse(const ResponseChartParts& parts, const Response& response,
                  std::span<const ExactSample> exact, float alfa, const PixelColumns& columns) {
    const std::span<const ResponseRow> rows(response.rows);
    fitTimeAxis(parts.time, timeSpan(response));
    const auto x = [](const ResponseRow& row) { return row.x; };
    const auto u = [](const ResponseRow& row) { return row.u; };
    parts.x->replace(thinnedCurve(rows, columns, x));
    parts.u->replace(thinnedCurve(rows, columns, u));
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    showExactCurve(parts, exactCurve(rows, exact, columns, low, high));
    if (low <= high && !rows.empty()) {
        const auto [lowest, highest] = std::minmax_element(
            rows.begin(), rows.end(),
            [](const ResponseRow& a, const ResponseRow& b) { return a.x < b.x; });
        fitAxis(parts.left, std::min<double>(low, lowest->x), std::max<double>(high, highest->x));
    } else {
        fitToValues(parts.left, rows, x);
    }
    fitToValues(parts.right, rows, u);
    parts.chart->setTitle(
        QString::fromStdString(FormatLogLine(kResponseTitleLine, {static_cast<double>(alfa)})));
}

PixelColumns ResponseChartColumns(const ResponseChartParts& parts) {
    return PlotAreaColumns(*parts.chart, *parts.time);
}

}  // namespace modal
