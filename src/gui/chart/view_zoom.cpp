// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/view_zoom.h"

#include <QChartView>
#include <QMouseEvent>

namespace modal {

// Watches the viewport rather than the view, since that is the widget a chart view's mouse events
// are delivered to. The view owns this object as its QObject child. Events the filter does not
// consume, such as the left button's press and release, go on to the rubber band.
ViewZoom::ViewZoom(QChartView& view, std::function<void()> back)
    : QObject(&view), back_(std::move(back)) {
    view.setRubberBand(QChartView::RectangleRubberBand);
    view.viewport()->installEventFilter(this);
}

bool ViewZoom::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) return true;
        if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            back_();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace modal
