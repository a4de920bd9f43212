// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/scan_legend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "gui/chart/chart_markers.h"
#include "gui/texts/window_texts.h"
#include "presentation/series_colours.h"
#include "synthesis/scan_series.h"

namespace modal {
namespace {

// The legend's gap from the plot area's frame, in pixels.
constexpr qreal kLegendInset = 4;
// White, a little transparent: the curves under the legend still show.
const QColor kLegendGround(255, 255, 255, 210);
const QColor kLegendFrame(160, 160, 160);
// Room around an entry's text in a row and beside the entries, in pixels.
constexpr qreal kRowPadding = 8;
constexpr qreal kSidePadding = 24;
// The property that marks a curve left out of the legend.
constexpr const char* kLeftOut = "modalLeftOutOfLegend";
constexpr const char* kGroundName = "ScanLegendGround";

// The legend's ground, drawn behind the entries by us: a legend out of the chart's layout
// counts its entries for its size hint and its own ground only once it has laid them out,
// and its layout starts a new column before the last row is full.
QGraphicsRectItem* groundOf(QLegend* legend) {
    for (QGraphicsItem* child : legend->childItems()) {
        if (child->data(0).toString() == QLatin1String(kGroundName)) {
            return static_cast<QGraphicsRectItem*>(child);
        }
    }
    auto* ground = new QGraphicsRectItem(legend);
    ground->setData(0, QLatin1String(kGroundName));
    ground->setFlag(QGraphicsItem::ItemStacksBehindParent);
    ground->setBrush(kLegendGround);
    ground->setPen(QPen(kLegendFrame));
    return ground;
}

// What the legend must keep clear of: the degree markers' lines and labels and the "u0"
// label, as the chart's marker layer draws them now.
std::vector<QRectF> markerShapes(QChart* chart) {
    std::vector<QRectF> shapes;
    for (QGraphicsItem* child : chart->childItems()) {
        const auto* layer = dynamic_cast<const ChartMarkerLayer*>(child);
        if (!layer) continue;
        for (const ChartMarkerLayer::Placed& marker : layer->placedMarkers()) {
            // A line as a strip a few pixels wide: the legend's frame must not touch it.
            shapes.push_back(
                QRectF(marker.line.p1(), marker.line.p2()).normalized().adjusted(-3, 0, 3, 0));
            shapes.push_back(marker.labelRect);
        }
        if (const std::optional<QRectF> limit = layer->limitLabelRect()) shapes.push_back(*limit);
    }
    return shapes;
}

// The corner of the plot area the legend of `size` takes: the first of top left, top right,
// bottom left and bottom right that no marker shape crosses, else the one they cover least.
QPointF legendCorner(const QRectF& area, const QSizeF& size, const std::vector<QRectF>& shapes) {
    const QPointF inset(kLegendInset, kLegendInset);
    const std::array<QPointF, 4> corners{
        area.topLeft() + inset,
        QPointF(area.right() - kLegendInset - size.width(), area.top() + kLegendInset),
        QPointF(area.left() + kLegendInset, area.bottom() - kLegendInset - size.height()),
        area.bottomRight() - inset - QPointF(size.width(), size.height())};
    QPointF best = corners.front();
    double leastCovered = -1;
    for (const QPointF& corner : corners) {
        const QRectF legend(corner, size);
        double covered = 0;
        for (const QRectF& shape : shapes) {
            const QRectF common = legend.intersected(shape);
            covered += common.width() * common.height();
        }
        if (covered == 0) return corner;
        if (leastCovered < 0 || covered < leastCovered) {
            leastCovered = covered;
            best = corner;
        }
    }
    return best;
}

// A legend taken out of the chart's layout gets its place and size from us: in a corner of
// the plot area clear of the markers (legendCorner), one row an entry, measured from the legend's
// font (a marker as high as the text, its line before the text).
void placeLegend(QChart* chart) {
    QLegend* legend = chart->legend();
    const QFontMetricsF metrics(legend->font());
    qreal widest = 0;
    int rows = 0;
    for (QLegendMarker* marker : legend->markers()) {
        if (!marker->series() || marker->property(kLeftOut).toBool()) continue;
        widest = std::max(widest, metrics.horizontalAdvance(marker->label()));
        ++rows;
    }
    const qreal row = std::ceil(metrics.height()) + kRowPadding;
    const QSizeF shown(std::ceil(widest + 3 * metrics.height()) + kSidePadding,
                       rows * row + kRowPadding);
    const QRectF area = chart->plotArea();
    // A spare row keeps the entries in one column; it is empty, and may reach below the plot
    // area in a bottom corner.
    const QPointF corner = legendCorner(area, shown, markerShapes(chart));
    legend->setGeometry(QRectF(corner, QSizeF(shown.width(), shown.height() + row)));
    // Inside the legend's bounds by half a pixel: the legend clips what its frame would cross.
    groundOf(legend)->setRect(QRectF(QPointF(0.5, 0.5), shown - QSizeF(1, 1)));
    groundOf(legend)->setVisible(rows > 0);
    legend->update();
}

}  // namespace

void AddScanLegend(QChart* chart, const std::array<QLineSeries*, 4>& series) {
    const std::array<const char*, 4> names = {kErrorCurveName, kControlCurveName, kLimitCurveName,
                                              kExactErrorCurveName};
    for (std::size_t i = 0; i < series.size(); ++i) series[i]->setName(QString::fromUtf8(names[i]));
    QLegend* legend = chart->legend();
    legend->setVisible(true);
    // One entry a line, so that the legend takes a corner, not a band across the plot.
    legend->setAlignment(Qt::AlignLeft);
    legend->detachFromChart();
    legend->setBackgroundVisible(false);
    QFont font = legend->font();
    font.setPointSizeF(8);
    legend->setFont(font);
    // Before the first scan the curves still have the series' own colours, which their
    // points never take: the legend shows the colours the scan draws them in, as squares
    // like the response chart's; the exact check's entry is a line, to show its dashes.
    for (std::size_t i = 0; i < 3; ++i) {
        const Rgb drawn = SeriesColour(static_cast<SeriesPosition>(i));
        const QColor colour(drawn.red, drawn.green, drawn.blue);
        for (QLegendMarker* marker : legend->markers(series[i])) {
            marker->setShape(QLegend::MarkerShapeRectangle);
            marker->setBrush(colour);
            marker->setPen(QPen(colour));
        }
    }
    for (QLegendMarker* marker : legend->markers(series[3])) {
        marker->setShape(QLegend::MarkerShapeFromSeries);
    }
    ShowExactInLegend(chart, series[3], false);
    QObject::connect(chart, &QChart::plotAreaChanged, legend, [chart] { placeLegend(chart); });
    placeLegend(chart);
}

void PlaceScanLegend(QChart* chart) {
    if (chart->legend()->isAttachedToChart()) return;
    placeLegend(chart);
}

void ShowExactInLegend(QChart* chart, QLineSeries* exact, bool shown) {
    for (QLegendMarker* marker : chart->legend()->markers(exact)) {
        marker->setVisible(shown);
        marker->setProperty(kLeftOut, !shown);
    }
    // A legend the chart lays out itself (a chart not made by AddScanLegend) keeps its place.
    if (!chart->legend()->isAttachedToChart()) placeLegend(chart);
}

}  // namespace modal
