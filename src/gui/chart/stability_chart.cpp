// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/stability_chart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsObject>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <string>

#include "gui/chart/chart_geometry.h"
#include "gui/chart/chart_setup.h"
#include "gui/chart/chart_tip.h"
#include "gui/chart/gapped_path.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"
#include "log/log_line.h"

namespace modal {
namespace {

// Ms in the e curve's blue, its limit in the red of u0; the phase margin in the control
// level's green, the delay margin in a purple of its own.
const QColor& kSensitivityColour = kErrorCurveColour;
// A colour of its own, not a reference to a shared curve colour as for Ms and the phase margin: a
// change of those does not reach it.
const QColor kLimitColour(255, 0, 0);
const QColor& kPhaseMarginColour = kControlCurveColour;
const QColor kDelayMarginColour(128, 0, 160);

// The series joins the chart before its axes are attached, as Qt attaches an axis only to a series
// of the same chart. No points are appended to it here: its name and pen make the legend entry,
// and its axes give mapToPosition() the scale on which pathOf() places the curve.
QLineSeries* addSeries(QChart* chart, const char* name, const QColor& colour, Qt::PenStyle style,
                       QAbstractAxis* bottom, QAbstractAxis* vertical) {
    auto* series = new QLineSeries(chart);
    series->setName(QString::fromUtf8(name));
    QPen pen(colour, 1, style);
    series->setPen(pen);
    series->setPointsVisible(false);
    chart->addSeries(series);
    series->attachAxis(bottom);
    series->attachAxis(vertical);
    return series;
}

QValueAxis* rightAxis(QChart* chart, const char* title, const QColor& colour) {
    QValueAxis* axis = MakeValueAxis(chart, title, colour, Qt::AlignRight);
    // The left axis draws the only grid, as on the scan chart.
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
    return axis;
}

// An infinite peak reads as kInfiniteValue; a finite one gets three decimals, so 4.49 becomes
// "4.490".
std::string sensitivityText(double ms) {
    return std::isinf(ms) ? std::string(kInfiniteValue) : FormatLogLine("%.3f", {ms});
}

// NaN marks a margin without a value and reads as kNoValue. Otherwise `format` has to take exactly
// one double: with "%.4f сек", 0.156 becomes "0.1560 сек".
std::string marginText(const char* format, double margin) {
    return std::isnan(margin) ? std::string(kNoValue) : FormatLogLine(format, {margin});
}

}  // namespace

// Draws the curves of its chart over the plot area, clipped to it.
class StabilityLayer : public QGraphicsObject {
  public:
    // As a child item of the chart at its origin, the layer shares the chart's coordinates, so the
    // owner's paths are drawn without translation. The owner's chart() must be set before the
    // layer is made, and the layer reads the owner again at each paint.
    explicit StabilityLayer(StabilityChart& owner) : QGraphicsObject(owner.chart()), owner_(owner) {
        setZValue(900);
        QObject::connect(owner.chart(), &QChart::plotAreaChanged, this, [this] {
            // boundingRect() reads the plot area live, so the scene has to be told of the change;
            // otherwise its index may keep the old rectangle.
            prepareGeometryChange();
            update();
        });
    }

    QRectF boundingRect() const override { return owner_.chart()->plotArea(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (owner_.degrees().empty()) return;
        painter->save();
        // A path may run past an axis range, for example when a degree with Ms 40 was added while
        // the axis still ends at 10.
        painter->setClipRect(owner_.chart()->plotArea());
        painter->setRenderHint(QPainter::Antialiasing);
        // Later entries cover earlier ones: the limit lies lowest and the nominal Ms on top, so
        // its solid line hides the dashed worst case where the two coincide.
        const std::pair<QPainterPath, QPen> curves[] = {
            {owner_.msmaxPath(), QPen(kLimitColour, 1)},
            {owner_.phaseMarginPath(), QPen(kPhaseMarginColour, 1)},
            {owner_.delayMarginPath(), QPen(kDelayMarginColour, 1)},
            {owner_.msWorstPath(), QPen(kSensitivityColour, 1, Qt::DashLine)},
            {owner_.msPath(), QPen(kSensitivityColour, 1)}};
        for (const auto& [path, pen] : curves) {
            painter->setPen(pen);
            painter->drawPath(path);
        }
        painter->restore();
    }

  private:
    StabilityChart& owner_;
};

QString StabilityReadoutText(const DegreeStability& degree) {
    // The four strings need names of their own: the views passed below point into them until the
    // formatting is done.
    const std::string ms = sensitivityText(degree.ms);
    const std::string worst = sensitivityText(degree.msWorst);
    const std::string phase = marginText("%.2f°", degree.phaseMarginDeg);
    const std::string delay = marginText("%.4f сек", degree.delayMargin);
    return QString::fromStdString(FormatLogLine(
        kStabilityReadout, {degree.alfa, std::string_view(ms), std::string_view(worst),
                            std::string_view(phase), std::string_view(delay)}));
}

StabilityChart::StabilityChart(QWidget* parent) {
    chart_ = new QChart();
    // The tab names the chart and the legend its curves: a title would only take the plot's
    // height, which the tab bar already shortened.
    chart_->setBackgroundBrush(Qt::white);
    chart_->setBackgroundRoundness(0);
    chart_->setDropShadowEnabled(false);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->legend()->setAlignment(Qt::AlignTop);
    // Little room above the legend and under the axis title: the plot keeps the height.
    chart_->setMargins(QMargins(10, 2, 10, 2));

    QValueAxis* bottom = MakeValueAxis(chart_, kBottomAxisTitle, Qt::black, Qt::AlignBottom);
    // Ms is at least 1 and its worst case may be a hundred times the nominal one: on a
    // logarithmic axis both read.
    msAxis_ = new QLogValueAxis(chart_);
    msAxis_->setTitleText(QString::fromUtf8(kSensitivityAxisTitle));
    msAxis_->setTitleBrush(kSensitivityColour);
    msAxis_->setLabelFormat(QStringLiteral("%g"));
    msAxis_->setBase(10);
    // Eight minor ticks divide each decade at 2, 3 and so on up to 9.
    msAxis_->setMinorTickCount(8);
    // The same range fitSensitivityAxis() chooses while there are no values.
    msAxis_->setRange(1, 10);
    chart_->addAxis(msAxis_, Qt::AlignLeft);
    QValueAxis* phase = rightAxis(chart_, kPhaseMarginAxisTitle, kPhaseMarginColour);
    QValueAxis* delay = rightAxis(chart_, kDelayMarginAxisTitle, kDelayMarginColour);

    ms_ = addSeries(chart_, kSensitivityCurveName, kSensitivityColour, Qt::SolidLine, bottom,
                    msAxis_);
    msWorst_ = addSeries(chart_, kWorstSensitivityCurveName, kSensitivityColour, Qt::DashLine,
                         bottom, msAxis_);
    limit_ = addSeries(chart_, kSensitivityLimitName, kLimitColour, Qt::SolidLine, bottom, msAxis_);
    phase_ =
        addSeries(chart_, kPhaseMarginCurveName, kPhaseMarginColour, Qt::SolidLine, bottom, phase);
    delay_ =
        addSeries(chart_, kDelayMarginCurveName, kDelayMarginColour, Qt::SolidLine, bottom, delay);
    // Only possible once limit_ is on the chart, as the legend has no marker for it before that.
    showLimitInLegend(false);
    bottom_ = std::make_unique<FollowingAxis>(bottom);
    phaseAxis_ = std::make_unique<FollowingAxis>(phase);
    delayAxis_ = std::make_unique<FollowingAxis>(delay);

    view_ = new QChartView(chart_, parent);
    chart_->setParent(view_);
    view_->setObjectName(QStringLiteral("StabilityChart"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::white);
    view_->setRenderHint(QPainter::Antialiasing, true);

    layer_ = new StabilityLayer(*this);
    // Hovering uses the same search as other callers of degreeNear(). The reading carries the
    // place of the degree's point, not the pointer's.
    tip_ =
        std::make_unique<ChartTip>(*view_, [this](QPointF position) -> std::optional<TipReading> {
            const std::optional<StabilityReading> reading = degreeNear(position, kTipReach);
            if (!reading) return std::nullopt;
            return TipReading{StabilityReadoutText(reading->degree), reading->shown};
        });
}

// Defined here and not in the header, where ChartTip is only declared: unique_ptr needs the
// complete type to delete it.
StabilityChart::~StabilityChart() = default;

// Resetting msHigh_ lets the Ms axis shrink again at the next flush(). The curves vanish at the
// next repaint, since the layer paints nothing without degrees.
void StabilityChart::clear() {
    degrees_.clear();
    msHigh_ = 0;
    msmax_ = 0;
    bottom_->reset();
    phaseAxis_->reset();
    delayAxis_->reset();
    showLimitInLegend(false);
    tip_->hide();
    layer_->update();
}

// Only records the limit and its legend entry; flush() then refits the axis and redraws. msHigh_
// takes the limit in, so that its line lies within the axis even when every Ms is lower.
void StabilityChart::setMsmax(double msmax) {
    msmax_ = msmax;
    if (msmax > 0) msHigh_ = std::max(msHigh_, msmax);
    showLimitInLegend(msmax > 0);
}

// Degrees must come in ascending alfa, because degreeNear() searches them by bisection. Nothing is
// redrawn here, so a batch can be added before one flush().
void StabilityChart::addDegree(const DegreeStability& degree) {
    degrees_.push_back(degree);
    bottom_->include(degree.alfa);
    for (const double ms : {degree.ms, degree.msWorst}) {
        // An infinite or undefined value must not stretch an axis. The degree itself is still
        // stored, so its curve gets a gap at that alfa.
        if (std::isfinite(ms)) msHigh_ = std::max(msHigh_, ms);
    }
    if (std::isfinite(degree.phaseMarginDeg)) phaseAxis_->include(degree.phaseMarginDeg);
    if (std::isfinite(degree.delayMargin)) delayAxis_->include(degree.delayMargin);
}

// The axes are fitted before the repaint, as the layer's paths are computed from the ranges in
// force when it paints.
void StabilityChart::flush() {
    bottom_->apply();
    phaseAxis_->apply();
    delayAxis_->apply();
    fitSensitivityAxis();
    layer_->update();
}

// From 1, the least Ms there is, up to the next power of ten above every value with room to
// spare, so that the largest does not touch the frame.
void StabilityChart::fitSensitivityAxis() {
    // The factor 1.05 is the spare room. With msHigh_ 4.49 the logarithm of 4.71 rounds up to 1
    // and the axis ends at 10; with 9.6 the product is 10.08, so it ends at 100.
    const double top = msHigh_ > 0 ? std::pow(10.0, std::ceil(std::log10(msHigh_ * 1.05))) : 10;
    // At least one whole decade: a largest value of 0.5 would give a top of 1 and a range from 1
    // to 1.
    const double shown = std::max(top, 10.0);
    if (msAxis_->min() != 1 || msAxis_->max() != shown) msAxis_->setRange(1, shown);
}

// Affects the legend only, as the line itself comes from msmaxPath().
void StabilityChart::showLimitInLegend(bool shown) {
    limit_->setVisible(shown);
    for (QLegendMarker* marker : chart_->legend()->markers(limit_)) marker->setVisible(shown);
}

// `value` picks the field and `series` the axes it is measured on. Each point is first converted
// to the units its axes count in, then mapped to the chart's coordinates. Nothing is cached, so a
// path fits the ranges and plot area at the time of the call.
QPainterPath StabilityChart::pathOf(double DegreeStability::*value, QLineSeries* series) const {
    return GappedPath(degrees_, value, [&](QPointF point) {
        return chart_->mapToPosition(ShownPoint(*series, point), series);
    });
}

QPainterPath StabilityChart::msPath() const {
    return pathOf(&DegreeStability::ms, ms_);
}

QPainterPath StabilityChart::msWorstPath() const {
    return pathOf(&DegreeStability::msWorst, msWorst_);
}

QPainterPath StabilityChart::phaseMarginPath() const {
    return pathOf(&DegreeStability::phaseMarginDeg, phase_);
}

QPainterPath StabilityChart::delayMarginPath() const {
    return pathOf(&DegreeStability::delayMargin, delay_);
}

QPainterPath StabilityChart::msmaxPath() const {
    QPainterPath path;
    // The degrees are checked too because front() below needs one.
    if (msmax_ <= 0 || degrees_.empty()) return path;
    const QRectF area = chart_->plotArea();
    // Only y is used, so any alfa serves here; the line then spans the whole plot area, not just
    // the scanned degrees.
    const double y = chart_->mapToPosition(QPointF(degrees_.front().alfa, msmax_), limit_).y();
    path.moveTo(area.left(), y);
    path.lineTo(area.right(), y);
    return path;
}

std::optional<StabilityReading> StabilityChart::degreeNear(QPointF position, double radius) const {
    if (!chart_->plotArea().contains(position)) return std::nullopt;
    // The order settles ties: at equal distance the curve listed first keeps the reading, since a
    // later one must be strictly nearer.
    const std::pair<double DegreeStability::*, QLineSeries*> curves[] = {
        {&DegreeStability::ms, ms_},
        {&DegreeStability::msWorst, msWorst_},
        {&DegreeStability::phaseMarginDeg, phase_},
        {&DegreeStability::delayMargin, delay_}};
    // The degrees ascend in alfa: only those inside the pointer's band of alfa are measured.
    const double left = DataPoint(*ms_, chart_->mapToValue(position - QPointF(radius, 0), ms_)).x();
    const double right =
        DataPoint(*ms_, chart_->mapToValue(position + QPointF(radius, 0), ms_)).x();
    // Bisection finds the first degree not left of the band. With degrees at 1.0, 1.1 and 1.2 and
    // a band from 1.04 to 1.16, only 1.1 is measured. Taking min and max keeps the band valid
    // whichever edge maps to the larger alfa.
    auto it = std::lower_bound(
        degrees_.cbegin(), degrees_.cend(), std::min(left, right),
        [](const DegreeStability& degree, double alfa) { return degree.alfa < alfa; });
    std::optional<StabilityReading> nearest;
    double nearestDistance = 0;
    for (; it != degrees_.cend() && it->alfa <= std::max(left, right); ++it) {
        for (const auto& [value, series] : curves) {
            const double y = (*it).*value;
            // A gap in the curve has no point to hover over; the degree can still be found through
            // its other curves.
            if (!std::isfinite(y)) continue;
            const QPointF shown = chart_->mapToPosition(ShownPoint(*series, {it->alfa, y}), series);
            // Distance is measured in pixels, not values, so that curves on different axes compare
            // fairly.
            const double distance = std::hypot(shown.x() - position.x(), shown.y() - position.y());
            if (distance <= radius && (!nearest || distance < nearestDistance)) {
                nearest = StabilityReading{*it, shown};
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

}  // namespace modal
