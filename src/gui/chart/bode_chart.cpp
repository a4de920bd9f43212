// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/bode_chart.h"

#include "gui/chart/axis_limits.h"
#include "gui/chart/chart_geometry.h"
#include "gui/chart/frequency_axes.h"
#include "gui/chart/log_axis_labels.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace modal {
namespace {

const QColor kMagnitudeColour(0, 0, 255);
const QColor kPhaseColour(0, 128, 0);
const QColor kGuideColour(160, 0, 0);
const QColor kMarkColour(192, 0, 0);
constexpr double kMinusHalfTurn = -180;
constexpr int kChartMargin = 4;  // around each chart, in pixels

QChart* makeChart() {
    auto* chart = new QChart();
    chart->legend()->setVisible(false);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(kChartMargin, 2, kChartMargin, 2));
    return chart;
}

QLogValueAxis* makeOmegaAxis(QChart* chart) {
    auto* axis = new QLogValueAxis(chart);
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setMinorTickCount(8);
    axis->setTitleText(QString::fromUtf8(kOmegaAxisTitle));
    axis->setRange(0.01, 100);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QLineSeries* makeLine(QChart* chart, const char* name, const QPen& pen, QAbstractAxis* omega,
                      QAbstractAxis* value) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(QString::fromUtf8(name));
    series->setPen(pen);
    chart->addSeries(series);
    series->attachAxis(omega);
    series->attachAxis(value);
    return series;
}

QChartView* makeView(QChart* chart, QWidget* parent, const char* name) {
    auto* view = new QChartView(chart, parent);
    chart->setParent(view);
    view->setObjectName(QString::fromUtf8(name));
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    view->setRenderHint(QPainter::Antialiasing, true);
    return view;
}

void removeMarks(QChart* chart) {
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() == QLatin1String("BodeMark")) {
            chart->removeSeries(series);
            delete series;
        }
    }
}

// Where (omega, value) lies in the chart, from the axes' ranges and the plot area as they
// are now. The chart's own mapping lags behind while a range is being set: the other chart,
// whose ω axis follows a zoom, still maps through its old range when told of the new one.
QPointF positionOf(const QChart* chart, const QLogValueAxis* omega, const QValueAxis* value,
                   QPointF point) {
    const QRectF area = chart->plotArea();
    const double across =
        std::log(point.x() / omega->min()) / std::log(omega->max() / omega->min());
    const double up = (point.y() - value->min()) / (value->max() - value->min());
    return {area.left() + across * area.width(), area.bottom() - up * area.height()};
}

// Keeps a mark's label beside its point as the axes and the plot area change: above and
// right of it when the point lies above the chart's guide line (0 dB, −180°), below and left
// when under it, so that the label never lies on the line and stays off a curve that falls
// to the right; on the other side where it would leave the plot.
void placeLabel(QChart* chart, QScatterSeries* series, QGraphicsTextItem* text,
                const QLogValueAxis* omega, const QValueAxis* value, double guide) {
    if (series->count() == 0) return;
    const QPointF point = positionOf(chart, omega, value, series->at(0));
    const QRectF size = text->boundingRect();
    const QRectF area = chart->plotArea();
    const bool belowLeft = series->at(0).y() < guide;
    // Its side of the point, unless the label would leave the plot there (a mark near an
    // edge): then the other side, so that it never covers an axis or runs off the chart.
    const double left = point.x() - size.width() - 2, right = point.x() + 2;
    const double below = point.y() + 2, above = point.y() - size.height() - 2;
    double x = belowLeft ? left : right;
    if (x < area.left()) x = right;
    if (x + size.width() > area.right()) x = left;
    double y = belowLeft ? below : above;
    if (y < area.top()) y = below;
    if (y + size.height() > area.bottom()) y = above;
    text->setPos(x, y);
    text->setVisible(area.adjusted(-1, -1, 1, 1).contains(point));
}

void addMarks(QChart* chart, const std::vector<BodeMark>& marks, QLogValueAxis* omega,
              QValueAxis* value, double guide) {
    for (const BodeMark& mark : marks) {
        auto* series = new QScatterSeries(chart);
        series->setObjectName(QStringLiteral("BodeMark"));
        series->setName(mark.label);
        series->setMarkerSize(8);
        series->setColor(kMarkColour);
        series->setBorderColor(kMarkColour);
        series->append(mark.omega, mark.value);
        chart->addSeries(series);
        series->attachAxis(omega);
        series->attachAxis(value);
        if (mark.label.isEmpty()) continue;
        auto* text = new QGraphicsTextItem(mark.label, chart);
        // Owned by its mark's series too: it goes when the mark goes.
        text->setParent(series);
        text->setObjectName(QStringLiteral("BodeMarkLabel"));
        text->setDefaultTextColor(kMarkColour);
        text->setZValue(chart->zValue() + 10);
        const auto place = [chart, series, text, omega, value, guide] {
            placeLabel(chart, series, text, omega, value, guide);
        };
        QObject::connect(chart, &QChart::plotAreaChanged, series, place);
        QObject::connect(omega, &QLogValueAxis::rangeChanged, series, place);
        QObject::connect(value, &QValueAxis::rangeChanged, series, place);
        place();
    }
}

// Lines the two plot areas up, so that one ω lies at one x on both charts: the chart whose
// value labels are narrower ("-40" against "-1000") gets the difference as extra margin.
// Each chart's own edges are its plot area's less the extra it already has, so a second pass
// changes nothing.
void alignPlotAreas(QChart* magnitude, QChart* phase) {
    // Until the layout has given both charts their width (a tab not yet shown), their edges
    // say nothing of each other.
    if (magnitude->plotArea().isEmpty() || phase->plotArea().isEmpty() ||
        std::fabs(magnitude->size().width() - phase->size().width()) > 0.5) {
        return;
    }
    const auto ownLeft = [](const QChart* chart) {
        return chart->plotArea().left() - (chart->margins().left() - kChartMargin);
    };
    const auto ownRight = [](const QChart* chart) {
        return chart->plotArea().right() + (chart->margins().right() - kChartMargin);
    };
    const double left = std::max(ownLeft(magnitude), ownLeft(phase));
    const double right = std::min(ownRight(magnitude), ownRight(phase));
    for (QChart* chart : {magnitude, phase}) {
        QMargins margins = chart->margins();
        margins.setLeft(kChartMargin + static_cast<int>(std::lround(left - ownLeft(chart))));
        margins.setRight(kChartMargin + static_cast<int>(std::lround(ownRight(chart) - right)));
        if (margins != chart->margins()) chart->setMargins(margins);
    }
}

void fitValueAxis(QValueAxis* axis, double low, double high) {
    const AxisLimits limits = PaddedLimits(low, high);
    axis->setRange(limits.min, limits.max);
    axis->setTickCount(limits.tickCount);
}

}  // namespace

BodeChartParts BuildBodeChart(QWidget* parent) {
    BodeChartParts parts;
    parts.widget = new QWidget(parent);
    parts.widget->setObjectName(QStringLiteral("BodeCharts"));
    parts.magnitude = makeChart();
    parts.phase = makeChart();
    parts.magnitudeOmega = makeOmegaAxis(parts.magnitude);
    parts.phaseOmega = makeOmegaAxis(parts.phase);
    LabelLogAxis(parts.magnitude, parts.magnitudeOmega);
    LabelLogAxis(parts.phase, parts.phaseOmega);
    parts.db = MakeValueAxis(parts.magnitude, kMagnitudeAxisTitle, kMagnitudeColour, Qt::AlignLeft);
    parts.degrees = MakeValueAxis(parts.phase, kPhaseAxisTitle, kPhaseColour, Qt::AlignLeft);
    QPen guide(kGuideColour);
    guide.setStyle(Qt::DashLine);
    parts.zeroDb = makeLine(parts.magnitude, "BodeZeroDb", guide, parts.magnitudeOmega, parts.db);
    parts.minus180 = makeLine(parts.phase, "BodeMinus180", guide, parts.phaseOmega, parts.degrees);
    QPen magnitudePen(kMagnitudeColour);
    magnitudePen.setWidthF(1.5);
    QPen phasePen(kPhaseColour);
    phasePen.setWidthF(1.5);
    parts.magnitudeCurve =
        makeLine(parts.magnitude, "BodeMagnitude", magnitudePen, parts.magnitudeOmega, parts.db);
    parts.phaseCurve =
        makeLine(parts.phase, "BodePhase", phasePen, parts.phaseOmega, parts.degrees);
    parts.magnitudeView = makeView(parts.magnitude, parts.widget, "BodeMagnitudeChart");
    parts.phaseView = makeView(parts.phase, parts.widget, "BodePhaseChart");
    auto* layout = new QVBoxLayout(parts.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(parts.magnitudeView, 1);
    layout->addWidget(parts.phaseView, 1);
    for (QChart* chart : {parts.magnitude, parts.phase}) {
        QObject::connect(chart, &QChart::plotAreaChanged, parts.widget,
                         [magnitude = parts.magnitude, phase = parts.phase] {
                             alignPlotAreas(magnitude, phase);
                         });
    }
    return parts;
}

void ShowBode(const BodeChartParts& parts, const BodePlot& plot) {
    QList<QPointF> magnitude;
    QList<QPointF> phase;
    for (const BodePoint& point : plot.points) {
        if (!(point.omega > 0) || !std::isfinite(point.magnitudeDb) ||
            !std::isfinite(point.phaseDeg)) {
            continue;
        }
        magnitude.append(QPointF(point.omega, point.magnitudeDb));
        phase.append(QPointF(point.omega, point.phaseDeg));
    }
    parts.magnitudeCurve->replace(magnitude);
    parts.phaseCurve->replace(phase);
    removeMarks(parts.magnitude);
    removeMarks(parts.phase);
    if (magnitude.isEmpty()) {
        parts.zeroDb->clear();
        parts.minus180->clear();
        return;
    }
    const double first = magnitude.front().x();
    const double last = magnitude.back().x();
    parts.zeroDb->replace({QPointF(first, 0), QPointF(last, 0)});
    parts.minus180->replace({QPointF(first, kMinusHalfTurn), QPointF(last, kMinusHalfTurn)});
    addMarks(parts.magnitude, plot.magnitudeMarks, parts.magnitudeOmega, parts.db, 0);
    addMarks(parts.phase, plot.phaseMarks, parts.phaseOmega, parts.degrees, kMinusHalfTurn);
    FitBode(parts, plot.firstViewEnd);
}

void FitBode(const BodeChartParts& parts, std::optional<double> omegaEnd) {
    const QList<QPointF> magnitude = parts.magnitudeCurve->points();
    const QList<QPointF> phase = parts.phaseCurve->points();
    if (magnitude.isEmpty()) return;
    const double first = magnitude.front().x();
    double last = std::max(magnitude.back().x(), first * 10);
    if (omegaEnd && *omegaEnd > first && *omegaEnd < last) last = std::max(*omegaEnd, first * 10);
    parts.magnitudeOmega->setRange(first, last);
    parts.phaseOmega->setRange(first, last);
    // The value axes fit the curves where they are in sight.
    double lowDb = 0, highDb = 0, lowDeg = kMinusHalfTurn, highDeg = kMinusHalfTurn;
    for (qsizetype i = 0; i < magnitude.size() && i < phase.size(); ++i) {
        if (magnitude[i].x() > last) break;
        lowDb = std::min(lowDb, magnitude[i].y());
        highDb = std::max(highDb, magnitude[i].y());
        lowDeg = std::min(lowDeg, phase[i].y());
        highDeg = std::max(highDeg, phase[i].y());
    }
    fitValueAxis(parts.db, lowDb, highDb);
    // A small margin, so that the curve does not run along the frame, then whole angles.
    const double margin = 0.03 * (highDeg - lowDeg);
    ShowLimits(parts.degrees, PhaseLimits(lowDeg - margin, highDeg + margin));
}

}  // namespace modal
