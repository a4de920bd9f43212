// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/placement/screen_placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace modal {
namespace {

// The start of a span of `length` on [low, low + room) that moves `start` least.
int shifted(int start, int length, int low, int room) {
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

}  // namespace

QRect PlaceOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available) {
    if (available.isEmpty() || available.contains(wanted)) return wanted;
    const QSize size(std::max(std::min(wanted.width(), available.width()), minimum.width()),
                     std::max(std::min(wanted.height(), available.height()), minimum.height()));
    return QRect(shifted(wanted.x(), size.width(), available.x(), available.width()),
                 shifted(wanted.y(), size.height(), available.y(), available.height()),
                 size.width(), size.height());
}

void KeepOnScreen(QWidget& window) {
    if (!window.isWindow() || window.isMaximized() || window.isFullScreen() ||
        window.isMinimized()) {
        return;
    }
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // The frame's parts around the client area, which a move or a resize keeps.
    const QSize decoration = frame.size() - client.size();
    const QSize minimum = window.minimumSize().expandedTo(QSize(0, 0)) + decoration;
    const QRect placed = PlaceOnScreen(frame, minimum, screen->availableGeometry());
    if (placed == frame) return;
    if (placed.size() != frame.size()) window.resize(placed.size() - decoration);
    window.move(placed.topLeft());
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            KeepOnScreen(*widget);
            // Once mapped, the window manager's frame is known and may push it over an edge.
            QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
                if (window) KeepOnScreen(*window);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace modal
