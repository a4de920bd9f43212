// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_geometry.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QValueAxis>
#include <cmath>

#include "gui/chart/value_axis_fit.h"

namespace modal {
namespace {

// The view's, where the chart is shown in one; 1 in an image.
double devicePixelRatio(const QChart& chart) {
    // A chart in no scene, or in a scene without a view, counts as ratio 1; of several views the
    // first decides.
    const QGraphicsScene* scene = chart.scene();
    if (!scene || scene->views().isEmpty()) return 1;
    return scene->views().front()->devicePixelRatioF();
}

}  // namespace

QValueAxis* MakeValueAxis(QChart* chart, const char* title, const QColor& titleColour,
                          Qt::Alignment alignment) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(QString::fromUtf8(title));
    axis->setTitleBrush(titleColour);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setRange(0, 1);
    chart->addAxis(axis, alignment);
    return axis;
}

PixelColumns PlotAreaColumns(const QChart& chart, const QValueAxis& xAxis) {
    // Keeps the division by areaWidth below from meeting zero. The empty result has count 0, for
    // which ThinnedPositions keeps every point.
    if (chart.plotArea().width() <= 0) return {};
    const double ratio = devicePixelRatio(chart);
    const double areaLeft = chart.plotArea().left() * ratio;
    const double areaWidth = chart.plotArea().width() * ratio;
    const double firstPixel = std::floor(areaLeft);
    const double endPixel = std::ceil(areaLeft + areaWidth);
    // In the values' own units, whatever units the axis counts in.
    const double min = DataValue(&xAxis, xAxis.min());
    const double max = DataValue(&xAxis, xAxis.max());
    const double xPerPixel = (max - min) / areaWidth;
    // The range is widened to the whole pixels counted. With ratio 1, an area from 10.4 to 110.6
    // and x from 0 to 100.2, a pixel spans 1, the outer edges are 10 and 111, so there are 101
    // columns and the range becomes -0.4 to 100.6.
    return {static_cast<int>(endPixel - firstPixel), min - (areaLeft - firstPixel) * xPerPixel,
            min + (endPixel - areaLeft) * xPerPixel};
}

}  // namespace modal
