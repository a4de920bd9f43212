// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_setup.h"

#include "gui/chart/chart_geometry.h"
#include "gui/chart/scan_legend.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include "gui/texts/window_texts.h"

namespace modal {
namespace {

// The series' own colours. The scan gives its points colours of their own, which the
// curves then show; these stay visible only on a series without points.
const std::array<QColor, 4> kSeriesColours = {QColor(255, 0, 0), QColor(0, 128, 0),
                                              QColor(255, 255, 0), QColor(0, 0, 255)};

constexpr qreal kLonePointMarkerSize = 7;

}  // namespace

ChartParts BuildChart(QWidget* parent) {
    ChartParts parts;
    parts.chart = new QChart();
    QChart* chart = parts.chart;
    chart->setTitle(QString::fromUtf8(kChartTitle));
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);

    parts.bottom = MakeValueAxis(chart, kBottomAxisTitle, Qt::black, Qt::AlignBottom);
    parts.left = MakeValueAxis(chart, kLeftAxisTitle, kErrorCurveColour, Qt::AlignLeft);
    parts.right = MakeValueAxis(chart, kRightAxisTitle, kControlCurveColour, Qt::AlignRight);
    // The two vertical axes rarely share their ticks: two grids would interleave. The
    // left axis draws the only one.
    parts.right->setGridLineVisible(false);
    parts.right->setMinorGridLineVisible(false);

    for (std::size_t i = 0; i < parts.series.size(); ++i) {
        auto* series = new QLineSeries(chart);
        const QString name = QStringLiteral("Series%1").arg(i + 1);
        series->setObjectName(name);
        series->setColor(kSeriesColours[i]);
        series->setPointsVisible(false);
        series->setMarkerSize(kLonePointMarkerSize);
        series->setPointLabelsVisible(false);
        chart->addSeries(series);
        series->attachAxis(parts.bottom);
        const bool onRightAxis = i == 1 || i == 2;
        series->attachAxis(onRightAxis ? parts.right : parts.left);
        parts.series[i] = series;
    }
    AddScanLegend(chart, parts.series);

    parts.view = new QChartView(chart, parent);
    // A chart is a graphics item without a QObject parent; under the view, the window's
    // findChild() reaches the series by name. The view's scene still deletes the chart.
    chart->setParent(parts.view);
    parts.view->setObjectName(QStringLiteral("Chart1"));
    parts.view->setFrameShape(QFrame::NoFrame);
    parts.view->setBackgroundBrush(Qt::white);
    parts.view->setRenderHint(QPainter::Antialiasing, true);
    return parts;
}

}  // namespace modal
