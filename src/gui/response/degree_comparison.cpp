// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/degree_comparison.h"

#include "gui/texts/window_texts.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <span>

#include "gui/chart/value_axis_fit.h"
#include "log/log_line.h"
#include "synthesis/analysis/step_figures.h"

namespace modal {
namespace {

// Apart from the window's own blue x(t) and green u(t).
const std::array<QColor, 5> kComparedColours{QColor(230, 120, 0), QColor(160, 0, 160),
                                             QColor(0, 150, 150), QColor(140, 90, 40),
                                             QColor(220, 0, 90)};

// The series has to be in the chart before its axes are attached and before the legend has markers
// for it, so addSeries() comes first. Both axes must already belong to `chart`.
QLineSeries* overlayLine(QChart* chart, const QColor& colour, QAbstractAxis* horizontal,
                         QAbstractAxis* vertical, const QString& name = QString()) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(QStringLiteral("ComparedCurve"));
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(1.3);
    series->setPen(pen);
    chart->addSeries(series);
    series->attachAxis(horizontal);
    series->attachAxis(vertical);
    // A curve without a name would leave a coloured marker with no caption in the legend, so its
    // marker is hidden.
    if (name.isEmpty()) {
        for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
    }
    return series;
}

QString number(const char* format, double value) {
    return QString::fromStdString(FormatLogLine(format, {value}));
}

QString optionalNumber(const char* format, std::optional<double> value) {
    return value ? number(format, *value) : QStringLiteral("—");
}

// Makes one row of the table. Without a report the step figures are computed from the response
// itself, while the phase margin and the sensitivity peak, which only the analysis gives, become
// dashes.
QString tableRow(float alfa, const QColor& colour, const Response& response,
                 const DegreeReport* report) {
    const StepFigures step = report ? report->step : ComputeStepFigures(response);
    std::optional<double> phaseMargin, sensitivity;
    if (report) {
        const LoopMargins& margins = report->frequency.margins;
        // The phase margin has a flag of its own, since it can be undefined where the other
        // margins are defined. The sensitivity peak is left out for an unstable loop.
        if (margins.defined && margins.phaseMarginDefined) phaseMargin = margins.phaseMarginDeg;
        if (margins.defined && !LoopUnstable(margins)) sensitivity = margins.sensitivityPeak;
    }
    // The two figures taken from `result` are shown only for a completed response; the step
    // figures do not depend on this.
    const bool completed = response.completed;
    // The eight cells must keep the order and number of kComparisonColumns, which
    // ComparisonTable() sets above them.
    const QStringList cells{QStringLiteral("<span style=\"color:%1\">■</span> %2")
                                .arg(colour.name(), number("%.3f", alfa)),
                            completed ? number("%.3f", response.result.e) : QStringLiteral("—"),
                            completed ? number("%.3f", response.result.uMax) : QStringLiteral("—"),
                            number("%.2f", step.overshootPercent),
                            optionalNumber("%.3f", step.riseTime),
                            optionalNumber("%.3f", step.settling5),
                            optionalNumber("%.2f", phaseMargin),
                            optionalNumber("%.3f", sensitivity)};
    return QStringLiteral("<tr><td>") + cells.join(QStringLiteral("</td><td>")) +
           QStringLiteral("</td></tr>");
}

}  // namespace

// `charts` holds references, so the chart parts must outlive this object. The runner is its child
// and is deleted with it; each outcome arrives through the signal connected here.
DegreeComparison::DegreeComparison(Charts charts, ResponseRunner::Computation computation,
                                   QObject* parent)
    : QObject(parent), charts_(charts), runner_(new ResponseRunner(std::move(computation), this)) {
    connect(runner_, &ResponseRunner::finished, this,
            [this](const ResponseRunner::Outcome& outcome) { finished(outcome); });
}

DegreeComparison::~DegreeComparison() = default;

void DegreeComparison::setAnalysisComputation(ResponseRunner::AnalysisComputation analysis) {
    runner_->setAnalysisComputation(std::move(analysis));
}

// Degrees are computed one at a time from the front of the queue, so shown, then computing, then
// pending is the order they were added in.
std::vector<float> DegreeComparison::degrees() const {
    std::vector<float> all;
    for (const ComparedDegree& degree : shown_) all.push_back(degree.alfa);
    if (computing_) all.push_back(*computing_);
    all.insert(all.end(), pending_.begin(), pending_.end());
    return all;
}

bool DegreeComparison::add(float alfa) {
    const std::vector<float> all = degrees();
    // The places taken include degrees not yet computed: with five in the list, 5 + 1 reaches
    // kMostDegrees and a sixth is refused. Duplicates are found by exact float equality.
    if (full() || std::find(all.begin(), all.end(), alfa) != all.end()) return false;
    pending_.push_back(alfa);
    startNext();
    return true;
}

// Looks in all three places a degree can be. changed() is emitted only when a shown one goes, and
// an `alfa` that is not compared changes nothing.
void DegreeComparison::remove(float alfa) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), alfa), pending_.end());
    if (computing_ == alfa) computing_.reset();  // its outcome is dropped when it comes
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].alfa != alfa) continue;
        // shown_ and overlays_ are matched by index, so both lose entry i, after its curves have
        // left the charts.
        removeOverlay(overlays_[i]);
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        overlays_.erase(overlays_.begin() + static_cast<std::ptrdiff_t>(i));
        emit changed();
        break;
    }
}

void DegreeComparison::waitForAll() {
    // Counts on the runner's wait to lead to finished(), which clears computing_ and takes the
    // next degree from the queue.
    while (computing_ || !pending_.empty()) {
        if (!computing_) startNext();
        runner_->waitForOutcome();
    }
}

// Does nothing while a degree is being computed, so add() may call it at any time; the queue then
// moves on from finished(). computing_ is set before the start, so that the outcome can be matched
// with it.
void DegreeComparison::startNext() {
    if (computing_ || pending_.empty()) return;
    computing_ = pending_.front();
    pending_.pop_front();
    runner_->start(*computing_);
}

void DegreeComparison::finished(const ResponseRunner::Outcome& outcome) {
    // An empty computing_ equals no degree, so the outcome of one removed meanwhile is neither
    // shown nor reported as failed.
    const bool wanted = computing_ == outcome.alfa;
    computing_.reset();
    if (wanted) {
        if (outcome.response) {
            // The colour is chosen while the new degree is still outside shown_, so it is compared
            // only with the others.
            ComparedDegree degree{outcome.alfa, *outcome.response, outcome.report, freeColour()};
            overlays_.push_back(addOverlay(degree));
            shown_.push_back(std::move(degree));
            // addOverlay() leaves the x(t) curve empty; this fills it, thinned to the columns of
            // the last redraw. Both vectors must have the new entry by now.
            redraw(columns_);
            emit changed();
        } else {
            emit failed(outcome.error);
        }
    }
    // Reached after a failure or a dropped outcome too, so one bad degree does not hold up the
    // queue.
    startNext();
}

// Gives the first colour no shown degree has, so a removed degree's colour is used again: with the
// first two taken and the first one removed, the next degree gets the first.
QColor DegreeComparison::freeColour() const {
    for (const QColor& colour : kComparedColours) {
        if (std::none_of(shown_.begin(), shown_.end(),
                         [&](const ComparedDegree& d) { return d.colour == colour; })) {
            return colour;
        }
    }
    // There are as many colours as places beside the window's own degree, five, so add()'s limit
    // leaves one free before this is reached.
    return kComparedColours.front();
}

DegreeComparison::Overlay DegreeComparison::addOverlay(const ComparedDegree& degree) {
    Overlay overlay;
    const ResponseChartParts& response = charts_.response;
    // Only x(t) is given a name, so each degree has one entry in the legends of the three tabs.
    overlay.x = overlayLine(response.chart, degree.colour, response.time, response.left,
                            number(kComparedCurveName, degree.alfa));
    const BodeChartParts& bode = charts_.bode;
    overlay.magnitude = overlayLine(bode.magnitude, degree.colour, bode.magnitudeOmega, bode.db);
    overlay.phase = overlayLine(bode.phase, degree.colour, bode.phaseOmega, bode.degrees);
    const NyquistChartParts& nyquist = charts_.nyquist;
    overlay.nyquist = overlayLine(nyquist.chart, degree.colour, nyquist.re, nyquist.im);
    // The frequency curves are filled once, here, since redraw() touches only x(t). Without a
    // report they stay in their charts as empty series, and removeOverlay() needs no special case.
    if (degree.report) {
        QList<QPointF> magnitude, phase, plane;
        for (const FrequencyPoint& point : degree.report->frequency.points) {
            magnitude.append(QPointF(point.omega, point.magnitudeDb));
            phase.append(QPointF(point.omega, point.phaseDeg));
        }
        for (const NyquistPoint& point : degree.report->nyquist.points) {
            plane.append(QPointF(point.re, point.im));
        }
        overlay.magnitude->replace(magnitude);
        overlay.phase->replace(phase);
        overlay.nyquist->replace(plane);
    }
    return overlay;
}

void DegreeComparison::removeOverlay(const Overlay& overlay) {
    for (QLineSeries* series : {overlay.x, overlay.magnitude, overlay.phase, overlay.nyquist}) {
        // removeSeries() hands the series back to the caller, so it must be deleted here. The
        // chart is asked for first, while the series still belongs to it.
        series->chart()->removeSeries(series);
        delete series;
    }
}

void DegreeComparison::redraw(const PixelColumns& columns) {
    // Kept for a degree that finishes later, which is then thinned in the same way as those
    // already shown.
    columns_ = columns;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::vector<ResponseRow>& rows = shown_[i].response.rows;
        // Thinning gives positions in `rows`, not points, so the time and value drawn are those of
        // computed rows.
        const std::vector<std::size_t> kept = ThinnedPositions(
            std::span<const ResponseRow>(rows), columns,
            [](const ResponseRow& row) { return double(row.t); },
            [](const ResponseRow& row) { return double(row.x); });
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (const std::size_t k : kept) points.append(QPointF(rows[k].t, rows[k].x));
        // The points are converted by the window's own x(t) series, so that both curves lie in the
        // same units on the shared axes.
        overlays_[i].x->replace(ShownPoints(*charts_.response.x, points));
    }
}

QString ComparisonTable(float ownAlfa, const Response& own, const DegreeReport* ownReport,
                        const std::vector<ComparedDegree>& compared) {
    QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const char* column : kComparisonColumns) {
        table += QStringLiteral("<th align=\"left\">") + QString::fromUtf8(column) +
                 QStringLiteral("</th>");
    }
    table += QStringLiteral("</tr>");
    // The window's own degree comes first, in the blue of its x(t) curve. `ownReport` may be null,
    // as may the report of a compared degree; tableRow() handles both alike.
    table += tableRow(ownAlfa, QColor(0, 0, 255), own, ownReport);
    for (const ComparedDegree& degree : compared) {
        table += tableRow(degree.alfa, degree.colour, degree.response,
                          degree.report ? &*degree.report : nullptr);
    }
    return table + QStringLiteral("</table>");
}

}  // namespace modal
