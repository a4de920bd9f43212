// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/nyquist_chart.h"

#include "gui/chart/axis_limits.h"
#include "gui/chart/chart_geometry.h"
#include "gui/texts/window_texts.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <limits>
#include <numbers>

namespace modal {
namespace {

// Draws a curve in the complex plane with its mirror image, the unit circle, an optional circle
// around -1 and labelled marks, and converts between plane and screen positions. BuildNyquistChart
// creates the lasting series and axes, and its struct is passed to the other functions.
// ShowNyquist refills those series, recreates the marks and ends by setting the view through
// ShowNyquistBox. Mark labels are plain text items, so they listen for changes of range and plot
// area and place themselves again through NyquistPosition, which reads the axes' current ranges.
const QColor kNyquistCurveColour(0, 0, 255);
const QColor kMinusOneColour(160, 0, 0);
const QColor kUnitCircleColour(128, 128, 128);
const QColor kSensitivityColour(224, 112, 0);
const QColor kNyquistMarkColour(192, 0, 0);
constexpr int kNyquistChartMargin = 4;
// 240 segments of 1.5° each; the last point repeats the first, which closes the circle.
constexpr int kCirclePointCount = 241;

QLineSeries* makeNyquistLine(QChart* chart, const char* name, const QPen& pen, QValueAxis* re,
                             QValueAxis* im) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(QString::fromUtf8(name));
    series->setPen(pen);
    // The series has to be in the chart before attachAxis can link it to the chart's axes.
    chart->addSeries(series);
    series->attachAxis(re);
    series->attachAxis(im);
    return series;
}

QPen nyquistPen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}

QList<QPointF> circlePoints(double centreRe, double radius) {
    QList<QPointF> points;
    points.reserve(kCirclePointCount);
    for (int i = 0; i < kCirclePointCount; ++i) {
        // Dividing by one less than the count brings the last angle to a full turn: i = 60 gives a
        // quarter turn, the topmost point, and i = 240 is back at the start.
        const double angle = 2 * std::numbers::pi * i / (kCirclePointCount - 1);
        points.append(QPointF(centreRe + radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

void removeNyquistMarks(QChart* chart) {
    // series() returns a list of its own, so removing from the chart does not disturb the loop.
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() == QLatin1String("NyquistMark")) {
            // removeSeries hands ownership back to the caller, hence the delete. That also deletes
            // the label, a QObject child of the series, and drops the connections made with the
            // series as their context.
            chart->removeSeries(series);
            delete series;
        }
    }
}

// Beside its point, above and right, or on another side where the label would leave the
// plot; hidden while its point is out of sight.
void placeNyquistLabel(const NyquistChartParts& parts, QScatterSeries* series,
                       QGraphicsTextItem* text) {
    // at(0) below needs a point.
    if (series->count() == 0) return;
    const QPointF point = NyquistPosition(parts, series->at(0));
    const QRectF size = text->boundingRect();
    const QRectF area = parts.chart->plotArea();
    double x = point.x() + 4;
    // With the plot's right edge at 400, a label 30 wide for a point at 380 would end at 414, so
    // it moves to the left and starts at 346.
    if (x + size.width() > area.right()) x = point.x() - size.width() - 4;
    double y = point.y() - size.height() - 2;
    if (y < area.top()) y = point.y() + 2;
    text->setPos(x, y);
    // The extra pixel on each side keeps the label of a point lying on the frame visible despite
    // rounding.
    text->setVisible(area.adjusted(-1, -1, 1, 1).contains(point));
}

void addNyquistMarks(const NyquistChartParts& parts, const std::vector<NyquistMark>& marks) {
    for (const NyquistMark& mark : marks) {
        auto* series = new QScatterSeries(parts.chart);
        series->setObjectName(QStringLiteral("NyquistMark"));
        series->setName(mark.label);
        series->setMarkerSize(8);
        series->setColor(kNyquistMarkColour);
        series->setBorderColor(kNyquistMarkColour);
        series->append(mark.point);
        parts.chart->addSeries(series);
        series->attachAxis(parts.re);
        series->attachAxis(parts.im);
        if (mark.label.isEmpty()) continue;
        // The chart is the parent item, so positions are in chart coordinates, the same ones
        // plotArea uses; the QObject parent set next decides the label's lifetime instead.
        auto* text = new QGraphicsTextItem(mark.label, parts.chart);
        text->setParent(series);  // goes when its mark goes
        text->setObjectName(QStringLiteral("NyquistMarkLabel"));
        text->setDefaultTextColor(kNyquistMarkColour);
        text->setZValue(parts.chart->zValue() + 10);
        // Captures `parts` by value because the connections outlive this call. The series is their
        // context object, so none of them can run after the mark is deleted.
        const auto place = [parts, series, text] { placeNyquistLabel(parts, series, text); };
        QObject::connect(parts.chart, &QChart::plotAreaChanged, series, place);
        QObject::connect(parts.re, &QValueAxis::rangeChanged, series, place);
        QObject::connect(parts.im, &QValueAxis::rangeChanged, series, place);
        // Places the label at once, as no signal need follow; when ShowNyquist then changes the
        // ranges, the connections move it.
        place();
    }
}

// Ticks at multiples of a round step, whatever the ends of the range.
void showNyquistRange(QValueAxis* axis, double min, double max) {
    // The ends are used exactly as given, since rounding them outwards would upset the equal
    // scales ShowNyquistBox computes. Anchoring the ticks at 0 keeps them on round values all the
    // same.
    axis->setRange(min, max);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(NiceStep(max - min));
}

}  // namespace

NyquistChartParts BuildNyquistChart(QWidget* parent) {
    NyquistChartParts parts;
    parts.chart = new QChart();
    parts.chart->legend()->setVisible(false);
    parts.chart->setBackgroundBrush(Qt::white);
    parts.chart->setBackgroundRoundness(0);
    parts.chart->setDropShadowEnabled(false);
    parts.chart->setPlotAreaBackgroundVisible(false);
    parts.chart->setMargins(QMargins(kNyquistChartMargin, 2, kNyquistChartMargin, 2));
    parts.re = MakeValueAxis(parts.chart, kRealAxisTitle, Qt::black, Qt::AlignBottom);
    parts.im = MakeValueAxis(parts.chart, kImaginaryAxisTitle, Qt::black, Qt::AlignLeft);
    parts.unitCircle =
        makeNyquistLine(parts.chart, "NyquistUnitCircle",
                        nyquistPen(kUnitCircleColour, 1, Qt::DotLine), parts.re, parts.im);
    parts.sensitivityCircle =
        makeNyquistLine(parts.chart, "NyquistSensitivityCircle",
                        nyquistPen(kSensitivityColour, 1.2), parts.re, parts.im);
    parts.mirror =
        makeNyquistLine(parts.chart, "NyquistMirror",
                        nyquistPen(kNyquistCurveColour, 1, Qt::DashLine), parts.re, parts.im);
    parts.curve = makeNyquistLine(parts.chart, "NyquistCurve", nyquistPen(kNyquistCurveColour, 1.5),
                                  parts.re, parts.im);
    parts.minusOne = new QScatterSeries(parts.chart);
    parts.minusOne->setObjectName(QStringLiteral("NyquistMinusOne"));
    parts.minusOne->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    parts.minusOne->setMarkerSize(7);
    parts.minusOne->setColor(kMinusOneColour);
    parts.minusOne->setBorderColor(kMinusOneColour);
    parts.chart->addSeries(parts.minusOne);
    parts.minusOne->attachAxis(parts.re);
    parts.minusOne->attachAxis(parts.im);
    parts.view = new QChartView(parts.chart, parent);
    // Until here the chart has no QObject parent; this makes it a child of the view, so it can be
    // found from there and shares its lifetime.
    parts.chart->setParent(parts.view);
    parts.view->setObjectName(QStringLiteral("NyquistChart"));
    parts.view->setFrameShape(QFrame::NoFrame);
    parts.view->setBackgroundBrush(Qt::white);
    parts.view->setRenderHint(QPainter::Antialiasing, true);
    // A starting view for the empty chart: both ranges span 3 units and take in -1 and the whole
    // unit circle.
    showNyquistRange(parts.re, -2, 1);
    showNyquistRange(parts.im, -1.5, 1.5);
    return parts;
}

void ShowNyquist(const NyquistChartParts& parts, const NyquistPlot& plot) {
    QList<QPointF> curve, mirror;
    curve.reserve(static_cast<qsizetype>(plot.points.size()));
    mirror.reserve(static_cast<qsizetype>(plot.points.size()));
    for (const NyquistPoint& point : plot.points) {
        // Points that are not finite are dropped, and the line joins their neighbours. Positions
        // in the series can therefore differ from those in plot.points: after one dropped point,
        // series index 1 may be plot index 2.
        if (!std::isfinite(point.re) || !std::isfinite(point.im)) continue;
        curve.append(QPointF(point.re, point.im));
        // The complex conjugate, reflected in the real axis: (0.5, -2) gives (0.5, 2).
        mirror.append(QPointF(point.re, -point.im));
    }
    parts.curve->replace(curve);
    parts.mirror->replace(mirror);
    // Comes before the test for an empty curve, so that old marks disappear in that case too.
    removeNyquistMarks(parts.chart);
    if (curve.isEmpty()) {
        parts.unitCircle->clear();
        parts.sensitivityCircle->clear();
        parts.minusOne->clear();
        return;
    }
    parts.unitCircle->replace(circlePoints(0, 1));
    if (plot.sensitivityRadius) {
        // The distance from -1 to a loop value L is |1 + L|, the inverse of the sensitivity, so a
        // radius of 0.5 stands for a sensitivity of 2.
        parts.sensitivityCircle->replace(circlePoints(-1, *plot.sensitivityRadius));
    } else {
        parts.sensitivityCircle->clear();
    }
    parts.minusOne->replace({QPointF(-1, 0)});
    addNyquistMarks(parts, plot.marks);
    // Comes last, so that the range changes also reposition the labels just added.
    ShowNyquistBox(parts, plot.firstView);
}

void ShowNyquistBox(const NyquistChartParts& parts, const PlaneBox& box) {
    // An empty plot has no view to show: the axes keep theirs.
    const bool drawable = std::isfinite(box.left) && std::isfinite(box.right) &&
                          std::isfinite(box.bottom) && std::isfinite(box.top) &&
                          box.right > box.left && box.top > box.bottom;
    // A box without width or height would make NyquistPosition divide by zero.
    if (!drawable) return;
    // The axes' labels take room from the plot area, and their width depends on the range:
    // a second pass fits the area the first one left.
    for (int pass = 0; pass < 2; ++pass) {
        const QRectF area = parts.chart->plotArea();
        // Each pass starts from `box` and not from the first pass's result, so the adjustments for
        // aspect do not add up.
        const PlaneBox shown = EqualAspect(box, area.width(), area.height());
        showNyquistRange(parts.re, shown.left, shown.right);
        showNyquistRange(parts.im, shown.bottom, shown.top);
    }
}

// Gives what the axes really show, which can differ from the box last requested because
// ShowNyquistBox adapts it to the plot area's shape.
PlaneBox ShownNyquistBox(const NyquistChartParts& parts) {
    return {parts.re->min(), parts.re->max(), parts.im->min(), parts.im->max()};
}

// Linear in both directions, with the height taken from the bottom because screen y grows
// downwards. On a real axis from -2 to 1, the value -1 lies a third of the way across: at 150 for
// an area starting at 50 and 300 wide. Values outside the ranges land outside the area, which is
// how placeNyquistLabel knows to hide a label.
QPointF NyquistPosition(const NyquistChartParts& parts, QPointF value) {
    const QRectF area = parts.chart->plotArea();
    const double across = (value.x() - parts.re->min()) / (parts.re->max() - parts.re->min());
    const double up = (value.y() - parts.im->min()) / (parts.im->max() - parts.im->min());
    return {area.left() + across * area.width(), area.bottom() - up * area.height()};
}

std::optional<std::size_t> NearestNyquistPoint(const NyquistChartParts& parts,
                                               const std::vector<NyquistPoint>& points,
                                               QPointF position, double reach) {
    const QRectF area = parts.chart->plotArea();
    if (!area.contains(position)) return std::nullopt;
    std::optional<std::size_t> nearest;
    // Squared distances spare the square root. With a reach of 10 the limit is 100, and a point 6
    // across and 8 down just qualifies.
    double best = reach * reach;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF shown = NyquistPosition(parts, QPointF(points[i].re, points[i].im));
        const QPointF d = shown - position;
        const double distance = d.x() * d.x() + d.y() * d.y();
        // On equal distances the later point wins. A NaN coordinate makes the comparison false, so
        // such a point is never chosen, and the result indexes `points` itself, not the drawn
        // series.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace modal
