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
    parts.xExact->replace(ShownPoints(*parts.xExact, points));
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

// Round ticks around the values with a margin (a constant curve still shows as a line inside
// the plot rather than on its edge), or 0..1 without values.
void fitToValues(QValueAxis* axis, double low, double high) {
    if (low > high) return ShowLimits(axis, NiceLimits(0, 1));
    FitValueAxis(axis, low, high);
}

// The lowest and highest value of a curve's rows; low above high without rows.
template <typename ValueOf>
std::pair<double, double> valueRange(std::span<const ResponseRow> rows, ValueOf valueOf) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ResponseRow& row : rows) {
        low = std::min<double>(low, valueOf(row));
        high = std::max<double>(high, valueOf(row));
    }
    return {low, high};
}

// The run's own span, not a rounded one: a run ends just past tfinite, or earlier when
// abandoned, and either end is worth seeing at the edge.
double timeSpan(const Response& response) {
    const auto& rows = response.rows;
    return rows.empty() || !(rows.back().t > 0) ? 1 : rows.back().t;
}

// The axis spans the run exactly; its ticks still fall on round times from 0, counted in the
// unit the run's length asks for (a run far shorter than a thousandth of a second counts in
// a power of ten, as a value axis does).
void fitTimeAxis(QValueAxis* axis, double end) {
    SetShownExponent(axis, NiceLimits(0, end).exponent);
    const double shownEnd = ShownValue(axis, end);
    axis->setRange(0, shownEnd);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(NiceStep(shownEnd));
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
    const auto x = [](const ResponseRow& row) { return row.x; };
    const auto u = [](const ResponseRow& row) { return row.u; };
    // The axes first, so that the curves are handed over in the units the axes count in.
    fitTimeAxis(parts.time, timeSpan(response));
    auto [xLow, xHigh] = valueRange(rows, x);
    const QList<QPointF> exactPoints = exactCurve(rows, exact, columns, xLow, xHigh);
    fitToValues(parts.left, xLow, xHigh);
    const auto [uLow, uHigh] = valueRange(rows, u);
    fitToValues(parts.right, uLow, uHigh);
    parts.x->replace(ShownPoints(*parts.x, thinnedCurve(rows, columns, x)));
    parts.u->replace(ShownPoints(*parts.u, thinnedCurve(rows, columns, u)));
    showExactCurve(parts, exactPoints);
    parts.chart->setTitle(
        QString::fromStdString(FormatLogLine(kResponseTitleLine, {static_cast<double>(alfa)})));
}

PixelColumns ResponseChartColumns(const ResponseChartParts& parts) {
    return PlotAreaColumns(*parts.chart, *parts.time);
}

}  // namespace modal
