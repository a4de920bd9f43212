// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/fit_chart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/texts/identification_texts.h"

namespace modal {
namespace {

// Builds and fills two charts over time: a fit chart with measured points and a model line, and a
// strip of residuals. The Build functions create the view, chart, axes and series once and hand
// them back in a struct; the Show functions take that struct and replace the series' points.
// Values go through pointsOf, which thins them and records their range, and fitAxis and fitTime
// then set the axes from that range and from the record. FitChartColumns supplies the pixel
// columns that the thinning works with.
const QColor kDataColour(70, 110, 200);
const QColor kModelColour(220, 30, 30);
const QColor kResidualColour(90, 90, 90);
constexpr double kMarkerSize = 4;

QChartView* makeView(QWidget* parent, QChart* chart) {
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    chart->setBackgroundBrush(Qt::white);
    return view;
}

QValueAxis* makeAxis(QChart* chart, const char* title, Qt::Alignment side) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(QString::fromUtf8(title));
    chart->addAxis(axis, side);
    return axis;
}

QScatterSeries* makePoints(QChart* chart, const char* name, const QColor& colour) {
    auto* series = new QScatterSeries(chart);
    series->setName(QString::fromUtf8(name));
    series->setColor(colour);
    series->setBorderColor(colour);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(kMarkerSize);
    return series;
}

// The points of `values` against the samples' times, thinned to the columns; `low` and
// `high` take their range.
QList<QPointF> pointsOf(const StepRecord& record, const std::vector<double>& values,
                        const PixelColumns& columns, double& low, double& high) {
    // The index j runs over `values` and also picks the sample, so `values` must not be longer
    // than the record; a shorter one just ends early in time.
    std::vector<QPointF> all(values.size());
    for (std::size_t j = 0; j < values.size(); ++j)
        all[j] = QPointF(record.samples[j].t, values[j]);
    QList<QPointF> points;
    const auto x = [](const QPointF& point) { return point.x(); };
    const auto y = [](const QPointF& point) { return point.y(); };
    for (const std::size_t kept : ThinnedPositions(std::span<const QPointF>(all), columns, x, y)) {
        points.append(all[kept]);
        // Both limits are widened, not reset, so two calls can share them. A NaN value changes
        // neither, because std::min and std::max keep their first argument when the comparison is
        // false.
        low = std::min(low, all[kept].y());
        high = std::max(high, all[kept].y());
    }
    return points;
}

void fitAxis(QValueAxis* axis, double low, double high) {
    // With no points, ShowFit leaves low at +infinity and high at -infinity; the negated test
    // catches that, and NaN too, and falls back to 0 to 1.
    if (!(low <= high)) low = 0, high = 1;
    // A constant curve would give a range of zero height: 5 to 5 becomes 4 to 6 before rounding.
    if (low == high) low -= 1, high += 1;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

// The record's whole time, from its first sample to its last, without rounding outwards:
// nice numbers could add most of a decade of empty time.
void fitTime(QValueAxis* axis, const StepRecord& record) {
    // One sample has no duration, so the axis keeps its present range.
    if (record.samples.size() < 2) return;
    axis->setRange(record.samples.front().t, record.samples.back().t);
    // Seven ticks make six equal intervals: a record from 0 to 12 is labelled every 2.
    axis->setTickCount(7);
    axis->setLabelFormat(QStringLiteral("%g"));
}

}  // namespace

FitChartParts BuildFitChart(QWidget* parent) {
    FitChartParts parts;
    parts.chart = new QChart();
    parts.view = makeView(parent, parts.chart);
    parts.chart->setTitle(QString::fromUtf8(kFitChartTitle));
    parts.time = makeAxis(parts.chart, kFitTimeAxisTitle, Qt::AlignBottom);
    parts.value = makeAxis(parts.chart, kFitOutputAxisTitle, Qt::AlignLeft);
    parts.data = makePoints(parts.chart, kFitDataName, kDataColour);
    parts.model = new QLineSeries(parts.chart);
    parts.model->setName(QString::fromUtf8(kFitModelName));
    parts.model->setPen(QPen(kModelColour, 2));
    // The casts give the braced list one element type. Each series joins the chart before its axes
    // are attached, since attachAxis needs both already in the same chart.
    for (QXYSeries* series :
         {static_cast<QXYSeries*>(parts.data), static_cast<QXYSeries*>(parts.model)}) {
        parts.chart->addSeries(series);
        series->attachAxis(parts.time);
        series->attachAxis(parts.value);
    }
    parts.chart->legend()->setAlignment(Qt::AlignTop);
    return parts;
}

ResidualStripParts BuildResidualStrip(QWidget* parent) {
    ResidualStripParts parts;
    parts.chart = new QChart();
    parts.view = makeView(parent, parts.chart);
    parts.time = makeAxis(parts.chart, kFitTimeAxisTitle, Qt::AlignBottom);
    parts.value = makeAxis(parts.chart, kFitResidualAxisTitle, Qt::AlignLeft);
    parts.residuals = makePoints(parts.chart, kFitResidualAxisTitle, kResidualColour);
    parts.chart->addSeries(parts.residuals);
    parts.residuals->attachAxis(parts.time);
    parts.residuals->attachAxis(parts.value);
    // The only series is named with the same text as the value axis, so a legend would repeat the
    // title.
    parts.chart->legend()->hide();
    return parts;
}

void ShowFit(const FitChartParts& parts, const StepRecord& record, std::span<const double> model,
             const PixelColumns& columns) {
    std::vector<double> measured(record.samples.size());
    for (std::size_t j = 0; j < measured.size(); ++j) measured[j] = record.samples[j].x;
    // One pair of limits passes through both calls below, so the value axis covers measured and
    // model points alike.
    double low = INFINITY, high = -INFINITY;
    parts.data->replace(pointsOf(record, measured, columns, low, high));
    parts.model->replace(
        pointsOf(record, std::vector<double>(model.begin(), model.end()), columns, low, high));
    fitTime(parts.time, record);
    fitAxis(parts.value, low, high);
}

void ShowResiduals(const ResidualStripParts& parts, const StepRecord& record,
                   std::span<const double> model, const PixelColumns& columns) {
    // Samples without a model value, or the reverse, have no residual and are left out.
    std::vector<double> residuals(std::min(record.samples.size(), model.size()));
    for (std::size_t j = 0; j < residuals.size(); ++j)
        residuals[j] = record.samples[j].x - model[j];
    double low = INFINITY, high = -INFINITY;
    parts.residuals->replace(pointsOf(record, residuals, columns, low, high));
    // Makes the axis symmetric, so that zero stays in the middle: residuals from -0.2 to 0.5 ask
    // for -0.5 to 0.5. If all are zero, the reach is 0 and fitAxis opens it to -1 to 1.
    const double reach = std::max(std::abs(low), std::abs(high));
    fitTime(parts.time, record);
    fitAxis(parts.value, -reach, reach);
}

// Reads the range the axis has at the time of the call. ShowFit sets the time range only after
// thinning, so columns taken before it describe the earlier range. The width is cut to whole
// pixels, and a plot area narrower than one pixel gives a count of 0, which turns thinning off.
PixelColumns FitChartColumns(const QChart* chart, const QValueAxis* time) {
    return PixelColumns{static_cast<int>(chart->plotArea().width()), time->min(), time->max()};
}

}  // namespace modal
