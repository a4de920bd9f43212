/*
 * Builds a chart with two curves over one time axis and fills it from a computed response.
 * BuildResponseChart creates the axes, series and view once and hands back pointers to them;
 * ShowResponse can then be called repeatedly with those parts, replacing the points, ranges and
 * title. Curves are thinned to the pixel columns before they reach Qt, while the vertical ranges
 * come from all the rows.
 */
#include "app/chart/response_chart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <span>

#include "app/chart/column_thinning.h"
#include "log/log_line.h"
#include "model/response.h"

namespace modal {
namespace {

// Each colour is used for a curve and for the title of its axis, which is how a reader tells the
// two scales apart with the legend hidden.
const QColor kXColour(0, 0, 255);
const QColor kUColour(0, 128, 0);

QValueAxis* makeAxis(QChart* chart, const char* title, const QColor& colour,
                     Qt::Alignment alignment) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(QString::fromUtf8(title));
    axis->setTitleBrush(colour);
    axis->setLabelFormat(QStringLiteral("%g"));
    // A placeholder range until ShowResponse sets the real one.
    axis->setRange(0, 1);
    chart->addAxis(axis, alignment);
    return axis;
}

QLineSeries* makeSeries(QChart* chart, const char* name, const QColor& colour, QValueAxis* time,
                        QValueAxis* vertical) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(QString::fromUtf8(name));
    series->setName(QString::fromUtf8(name));
    series->setColor(colour);
    series->setPointsVisible(false);
    series->setPointLabelsVisible(false);
    // The series has to belong to the chart before attachAxis can bind it, and the axes must have
    // been added by then as well.
    chart->addSeries(series);
    series->attachAxis(time);
    series->attachAxis(vertical);
    return series;
}

// Rounded limits around [low, high]; a constant curve still shows as a line inside the
// plot rather than on its edge.
void fitAxis(QValueAxis* axis, double low, double high) {
    // An infinite or NaN limit would give the axis no usable scale, so it falls back to 0 to 1.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        axis->setRange(0, 1);
        return;
    }
    if (low == high) {
        // A constant 4 gets a margin of 2 and the range 2 to 6; a constant 0 gets -1 to 1. The
        // absolute value keeps the margin positive for negative constants.
        const double margin = low != 0 ? std::fabs(low) / 2 : 1;
        low -= margin;
        high += margin;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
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
    // ThinnedPositions yields indices into rows, so the points drawn are computed rows and not
    // averages.
    for (const std::size_t kept : ThinnedPositions(rows, columns, t, value)) {
        points.append(QPointF(t(rows[kept]), value(rows[kept])));
    }
    return points;
}

template <typename ValueOf>
void fitToValues(QValueAxis* axis, std::span<const ResponseRow> rows, ValueOf valueOf) {
    // With no rows minmax_element would return the end iterator, which must not be dereferenced
    // below.
    if (rows.empty()) return fitAxis(axis, 0, 1);
    const auto [lowest, highest] = std::minmax_element(
        rows.begin(), rows.end(),
        [&valueOf](const ResponseRow& a, const ResponseRow& b) { return valueOf(a) < valueOf(b); });
    fitAxis(axis, valueOf(*lowest), valueOf(*highest));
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

    parts.time = makeAxis(chart, "t, сек", Qt::black, Qt::AlignBottom);
    parts.left = makeAxis(chart, "x(t)", kXColour, Qt::AlignLeft);
    parts.right = makeAxis(chart, "u(t)", kUColour, Qt::AlignRight);
    parts.x = makeSeries(chart, "ResponseX", kXColour, parts.time, parts.left);
    parts.u = makeSeries(chart, "ResponseU", kUColour, parts.time, parts.right);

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
    const std::span<const ResponseRow> rows(response.rows);
    // The run's own span, not a rounded one: a run ends just past tfinite, or earlier
    // when abandoned, and either end is worth seeing at the edge.
    const double end = rows.empty() || !(rows.back().t > 0) ? 1 : rows.back().t;
    // A last time of zero, or a NaN, which fails every comparison, has become 1 by here, so the
    // axis keeps a positive length.
    parts.time->setRange(0, end);
    // The columns span the same 0 to end as the time axis; if the two differed, thinning would
    // group points by the wrong pixels.
    const PixelColumns columns{pixelColumns, 0, end};
    const auto x = [](const ResponseRow& row) { return row.x; };
    const auto u = [](const ResponseRow& row) { return row.u; };
    // replace swaps the whole list at once, so the chart is not updated for every point.
    parts.x->replace(thinnedCurve(rows, columns, x));
    parts.u->replace(thinnedCurve(rows, columns, u));
    fitToValues(parts.left, rows, x);
    fitToValues(parts.right, rows, u);
    parts.chart->setTitle(QString::fromStdString(
        FormatLogLine("Переходный процесс при alfa=%.3f", {static_cast<double>(alfa)})));
}

}  // namespace modal
