// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_markers.h"
#include "gui/chart/scan_legend.h"

#include "gui/texts/window_texts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/chart/value_axis_fit.h"
#include "log/log_line.h"

namespace modal {
namespace {

const QColor kMarkerColour(64, 64, 64);
const QColor kLimitColour(255, 0, 0);
constexpr double kThinLine = 1;
constexpr double kStrongLine = 2.5;
constexpr double kLabelGap = 3;  // between a line and its label

QString degreeText(double alfa) {
    return QString::fromStdString(FormatLogLine("%.3f", {alfa}));
}

// The plot area and a little beyond: a point mapped onto the frame rounds either way.
bool insideHorizontally(const QRectF& area, double x) {
    return x >= area.left() - 0.5 && x <= area.right() + 0.5;
}

// Whether a label from `left` to `right` stays clear of every line at `lines`: the heavy
// line's half width and a pixel of antialiasing beside it.
constexpr double kLineClearance = kStrongLine / 2 + 1;
bool clearOfLines(double left, double right, const std::vector<double>& lines) {
    return std::none_of(lines.begin(), lines.end(), [&](double line) {
        return line > left - kLineClearance && line < right + kLineClearance;
    });
}

// Where a label `width` wide for the line at `x` starts: right of its line, or left of it,
// where it stays inside the plot area and no other line crosses it; else beside the
// nearest other line where that holds (beyond a neighbour that stands too close); right of
// its line, or left of it near the right edge, when nothing is clear.
double labelLeft(double x, double width, const QRectF& area, std::vector<double> lines) {
    std::sort(lines.begin(), lines.end(),
              [x](double a, double b) { return std::fabs(a - x) < std::fabs(b - x); });
    const auto fits = [&](double left) {
        return left >= area.left() && left + width <= area.right() &&
               clearOfLines(left, left + width, lines);
    };
    for (const double beside : lines) {
        for (const double left : {beside + kLabelGap, beside - kLabelGap - width}) {
            if (fits(left)) return left;
        }
    }
    return x + kLabelGap + width > area.right() ? x - kLabelGap - width : x + kLabelGap;
}

}  // namespace

std::vector<DegreeMarker> SummaryMarkers(const ScanSummary& summary) {
    struct Named {
        std::optional<float> ScanSummary::*member;
        const char* name;
        bool strong;
    };
    const Named named[] = {{&ScanSummary::optimum, kOptimumMarkerName, true},
                           {&ScanSummary::alfaStar, kAlfaStarMarkerName, false},
                           {&ScanSummary::alfaStarStar, kAlfaStarStarMarkerName, false},
                           {&ScanSummary::refinedOptimum, kRefinedOptimumMarkerName, true},
                           {&ScanSummary::robustOptimum, kRobustOptimumMarkerName, true}};
    std::vector<DegreeMarker> markers;
    std::vector<QStringList> names;
    for (const Named& degree : named) {
        const std::optional<float> alfa = summary.*degree.member;
        if (!alfa) continue;
        std::size_t at = 0;
        while (at < markers.size() && markers[at].alfa != *alfa) ++at;
        if (at == markers.size()) {
            markers.push_back({*alfa, QString(), false, ScanSummary{}});
            names.emplace_back();
        }
        markers[at].strong = markers[at].strong || degree.strong;
        markers[at].marks.*degree.member = alfa;
        names[at] << QString::fromUtf8(degree.name);
    }
    for (std::size_t i = 0; i < markers.size(); ++i) {
        markers[i].label =
            names[i].join(QLatin1Char('=')) + QLatin1Char('=') + degreeText(markers[i].alfa);
    }
    return markers;
}

ScanSummary MarkedSummary(const std::vector<DegreeMarker>& markers) {
    ScanSummary summary;
    for (const DegreeMarker& marker : markers) {
        for (auto member :
             {&ScanSummary::alfaStar, &ScanSummary::alfaStarStar, &ScanSummary::optimum,
              &ScanSummary::refinedOptimum, &ScanSummary::robustOptimum}) {
            if (marker.marks.*member) summary.*member = marker.marks.*member;
        }
    }
    return summary;
}

ChartMarkerLayer::ChartMarkerLayer(QChart* chart, QLineSeries* axisSeries, QLineSeries* limit)
    : QGraphicsObject(chart), chart_(chart), axisSeries_(axisSeries), limit_(limit) {
    // Above the curves and the axes.
    setZValue(1000);
    font_ = chart->font();
    font_.setPointSizeF(8);
    connect(chart, &QChart::plotAreaChanged, this, [this] { relayout(); });
    for (QAbstractAxis* axis : chart->axes()) {
        connect(axis, &QAbstractAxis::visibleChanged, this, [this] { relayout(); });
    }
    for (QAbstractAxis* axis : axisSeries->attachedAxes()) {
        if (auto* value = qobject_cast<QValueAxis*>(axis)) {
            connect(value, &QValueAxis::rangeChanged, this, [this] { relayout(); });
        }
    }
    for (QAbstractAxis* axis : limit->attachedAxes()) {
        if (auto* value = qobject_cast<QValueAxis*>(axis)) {
            connect(value, &QValueAxis::rangeChanged, this, [this] { relayout(); });
        }
    }
    connect(limit, &QXYSeries::pointsReplaced, this, [this] { relayout(); });
    connect(limit, &QXYSeries::pointRemoved, this, [this] { relayout(); });
}

void ChartMarkerLayer::setMarkers(std::vector<DegreeMarker> markers) {
    markers_ = std::move(markers);
    relayout();
}

void ChartMarkerLayer::relayout() {
    prepareGeometryChange();
    update();
    // The scan legend keeps out of the markers' way.
    PlaceScanLegend(chart_);
}

std::vector<ChartMarkerLayer::Placed> ChartMarkerLayer::placedMarkers() const {
    std::vector<Placed> placed;
    const QRectF area = chart_->plotArea();
    if (area.isEmpty()) return placed;
    const std::vector<double> lines = markerLines();
    for (const DegreeMarker& marker : markers_) {
        const QPointF shown = ShownPoint(*axisSeries_, QPointF(marker.alfa, 0));
        const double x = chart_->mapToPosition(shown, axisSeries_).x();
        if (!insideHorizontally(area, x)) continue;
        const QFontMetricsF metrics(labelFont(marker.strong));
        // One row per label, so that neighbouring degrees' labels do not overlap.
        const double top = area.top() + 2 + static_cast<double>(placed.size()) * metrics.height();
        const QSizeF size = metrics.size(0, marker.label);
        const QRectF label(QPointF(labelLeft(x, size.width(), area, lines), top), size);
        placed.push_back(
            {QLineF(x, area.top(), x, area.bottom()), label, marker.label, marker.strong});
    }
    return placed;
}

std::vector<double> ChartMarkerLayer::markerLines() const {
    std::vector<double> lines;
    const QRectF area = chart_->plotArea();
    for (const DegreeMarker& marker : markers_) {
        const QPointF shown = ShownPoint(*axisSeries_, QPointF(marker.alfa, 0));
        const double x = chart_->mapToPosition(shown, axisSeries_).x();
        if (insideHorizontally(area, x)) lines.push_back(x);
    }
    return lines;
}

std::optional<QRectF> ChartMarkerLayer::limitLabelRect() const {
    const QRectF area = chart_->plotArea();
    if (limit_->count() == 0 || area.isEmpty()) return std::nullopt;
    const QPointF end = chart_->mapToPosition(limit_->at(limit_->count() - 1), limit_);
    if (end.y() < area.top() || end.y() > area.bottom()) return std::nullopt;
    const QFontMetricsF metrics(font_);
    const double right = std::min(end.x(), area.right()) - kLabelGap;
    if (right < area.left()) return std::nullopt;
    QRectF label(QPointF(0, 0), metrics.size(0, QString::fromUtf8(kLimitLabel)));
    label.moveBottomRight(QPointF(right, end.y() - 1));
    // Along its line, left of any marker line that would cross it: from the right, each line
    // that crosses it sends it further left.
    std::vector<double> lines = markerLines();
    std::sort(lines.rbegin(), lines.rend());
    for (const double line : lines) {
        if (clearOfLines(label.left(), label.right(), {line})) continue;
        label.moveRight(line - kLineClearance - kLabelGap);
    }
    if (label.left() < area.left()) return std::nullopt;
    // Right under the top edge there is no room above the line: the label goes below it.
    if (label.top() < area.top()) label.moveTop(end.y() + 1);
    return label;
}

QFont ChartMarkerLayer::labelFont(bool strong) const {
    QFont font = font_;
    font.setBold(strong);
    return font;
}

QRectF ChartMarkerLayer::boundingRect() const {
    return chart_->rect();
}

void ChartMarkerLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    for (const Placed& marker : placedMarkers()) {
        QPen pen(kMarkerColour, marker.strong ? kStrongLine : kThinLine);
        if (!marker.strong) pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        painter->drawLine(marker.line);
        painter->setPen(marker.strong ? Qt::black : kMarkerColour);
        painter->setFont(labelFont(marker.strong));
        painter->drawText(marker.labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          marker.label);
    }
    if (const std::optional<QRectF> label = limitLabelRect()) {
        painter->setFont(font_);
        painter->setPen(kLimitColour);
        painter->drawText(*label, Qt::AlignRight | Qt::AlignBottom | Qt::TextDontClip,
                          QString::fromUtf8(kLimitLabel));
    }
}

}  // namespace modal
