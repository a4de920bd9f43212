// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/chart_zoom.h"

#include <QChartView>
#include <QMouseEvent>

#include "gui/chart/scan_chart.h"

namespace modal {

// Adds mouse zooming to a chart view: the view's own rubber band zooms in, while a filter on the
// viewport's events turns a left double click into showing everything and swallows right-button
// releases and double clicks.
ChartZoom::ChartZoom(QChartView& view, ScanChart& scan) : scan_(scan) {
    view.setRubberBand(QChartView::RectangleRubberBand);
    // Mouse events reach the viewport first, so a filter on the view itself would miss them.
    view.viewport()->installEventFilter(this);
}

void ChartZoom::showAll() {
    scan_.showAll();
}

bool ChartZoom::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) return true;
        if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            showAll();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace modal
