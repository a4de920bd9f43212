// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_tip.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QMouseEvent>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

namespace modal {
namespace {

// The pixel gap between the point and the tip's corner.
constexpr int kTipGap = 12;

}  // namespace

std::optional<NearPoint> NearestPoint(QChart& chart, const std::vector<const QXYSeries*>& curves,
                                      QPointF position, double reach) {
    // The area is widened by the reach, so a point on the frame is still found from just outside
    // it.
    if (!chart.plotArea().adjusted(-reach, -reach, reach, reach).contains(position)) {
        return std::nullopt;
    }
    std::optional<NearPoint> nearest;
    double nearestDistance = 0;
    for (const QXYSeries* curve : curves) {
        if (!curve || !curve->isVisible() || !chart.series().contains(curve)) continue;
        // The chart's mapping functions take a non-const series; nothing here changes it.
        auto* series = const_cast<QXYSeries*>(curve);
        const QList<QPointF> points = curve->points();
        if (points.isEmpty()) continue;
        // Points ascend in x: only those inside the pointer's band of x are measured.
        const double a = chart.mapToValue(position - QPointF(reach, 0), series).x();
        const double b = chart.mapToValue(position + QPointF(reach, 0), series).x();
        const auto byX = [](const QPointF& point, double x) { return point.x() < x; };
        // The binary search relies on ascending x. An axis that runs backwards makes a greater
        // than b, hence min and max.
        auto it = std::lower_bound(points.cbegin(), points.cend(), std::min(a, b), byX);
        for (; it != points.cend() && it->x() <= std::max(a, b); ++it) {
            const QPointF shown = chart.mapToPosition(*it, series);
            const double distance = std::hypot(shown.x() - position.x(), shown.y() - position.y());
            // The band limits x only, so the true distance decides: with a reach of 8, offsets of
            // 6 and 5 (7.8) pass, 6 and 6 (8.5) do not. At equal distance the earlier curve or
            // point stays.
            if (distance <= reach && (!nearest || distance < nearestDistance)) {
                nearest = NearPoint{curve, it - points.cbegin(), shown};
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

ChartTip::ChartTip(QChartView& view, Finder finder) : view_(view), finder_(std::move(finder)) {
    label_ = new QLabel(view.viewport());
    label_->setObjectName(QStringLiteral("ChartTip"));
    label_->setForegroundRole(QPalette::ToolTipText);
    label_->setBackgroundRole(QPalette::ToolTipBase);
    label_->setAutoFillBackground(true);
    label_->setFrameShape(QFrame::Box);
    label_->setMargin(3);
    // The pointer passes over the tip to the chart beneath.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An explicit hide keeps the label from appearing together with its parent when the view is
    // first shown.
    label_->hide();
    // Without tracking, moves would arrive only while a button is held, which is just when
    // eventFilter hides the tip.
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
}

QString ChartTip::text() const {
    // isHidden() tells the label's own state, even while the window around it is not on screen.
    return label_->isHidden() ? QString() : label_->text();
}

bool ChartTip::shown() const {
    return !label_->isHidden();
}

void ChartTip::hide() {
    label_->hide();
}

void ChartTip::showAt(QPoint viewportPosition) {
    QChart* chart = view_.chart();
    const QPointF inChart = chart->mapFromScene(view_.mapToScene(viewportPosition));
    const std::optional<TipReading> reading = finder_(inChart);
    if (!reading) return hide();
    if (label_->text() != reading->text) label_->setText(reading->text);
    // The size must be settled before place(), which reads it to choose the side.
    label_->adjustSize();
    place(view_.mapFromScene(chart->mapToScene(reading->anchor)));
    label_->show();
    label_->raise();
}

// Right of and above the point, turned to the other side where the viewport ends.
void ChartTip::place(QPointF anchor) {
    const QSize size = label_->size();
    const QRect area = view_.viewport()->rect();
    int x = static_cast<int>(std::lround(anchor.x())) + kTipGap;
    int y = static_cast<int>(std::lround(anchor.y())) - kTipGap - size.height();
    // In a viewport 400 wide, a label 120 wide at anchor 300 would start at 312 and end at 432, so
    // it goes left, to 168.
    if (x + size.width() > area.right()) x = static_cast<int>(anchor.x()) - kTipGap - size.width();
    if (y < area.top()) y = static_cast<int>(anchor.y()) + kTipGap;
    // The inner max keeps the clamp's bounds in order when the label is larger than the viewport;
    // it then starts at the left or top edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - size.height()));
    label_->move(x, y);
}

bool ChartTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() == Qt::NoButton) {
                showAt(move->position().toPoint());
            } else {
                hide();
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::Leave:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
            // The tip stays away until the next move without a button reads the chart again.
            hide();
            break;
        default:
            break;
    }
    // The base class returns false, so the view still gets each event for its own zooming and
    // scrolling.
    return QObject::eventFilter(watched, event);
}

}  // namespace modal
