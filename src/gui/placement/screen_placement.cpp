// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/placement/screen_placement.h"

#include <optional>
#include "gui/placement/frame_extents.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>

namespace modal {
namespace {

// The start of a span of `length` on [low, low + room) that moves `start` least.
int shifted(int start, int length, int low, int room) {
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

// Set on a shown window once it has been placed by its known frame.
constexpr const char* kFramedProperty = "modalPlacedByFrame";
// How often a shown window has been placed by its frame, and how often at most.
constexpr const char* kTriesProperty = "modalFramePlacements";
constexpr int kMostTries = 8;
// How often, and how far apart, a shown window's frame is looked at until it is placed by it:
// two seconds at most.
constexpr int kFrameLooks = 20;
constexpr int kFrameLookIntervalMs = 100;

// The X events by which a window manager frames a window (xproto's numbers): it reparents it
// into its frame, configures it, and sets _NET_FRAME_EXTENTS. Qt reads the frame anew after
// them but tells the widget nothing when the window's own position stays the same.
constexpr std::uint8_t kReparentNotify = 21;
constexpr std::uint8_t kConfigureNotify = 22;
constexpr std::uint8_t kPropertyNotify = 28;
// The bit the X server sets on an event a client sent.
constexpr std::uint8_t kSentEventBit = 0x80;

}  // namespace

QRect PlaceOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available) {
    if (available.isEmpty() || available.contains(wanted)) return wanted;
    const QSize size(std::max(std::min(wanted.width(), available.width()), minimum.width()),
                     std::max(std::min(wanted.height(), available.height()), minimum.height()));
    return QRect(shifted(wanted.x(), size.width(), available.x(), available.width()),
                 shifted(wanted.y(), size.height(), available.y(), available.height()),
                 size.width(), size.height());
}

QRect FrameOf(const QWidget& window) {
    // The window system's word first: Qt may not have seen the frame yet, or may hold a
    // position the window manager did not grant.
    if (const std::optional<ManagedFrame> managed = ManagedFrameGeometry(window)) {
        return managed->frame;
    }
    return window.frameGeometry();
}

void KeepOnScreen(QWidget& window) {
    if (!window.isWindow() || window.isMaximized() || window.isFullScreen() ||
        window.isMinimized()) {
        return;
    }
    const QScreen* screen = window.screen();
    if (!screen) return;
    const std::optional<ManagedFrame> managed = ManagedFrameGeometry(window);
    const QRect frame = managed ? managed->frame : window.frameGeometry();
    // The frame's parts around the client area, which a move or a resize keeps.
    const QSize decoration = managed ? QSize(managed->margins.left() + managed->margins.right(),
                                             managed->margins.top() + managed->margins.bottom())
                                     : frame.size() - window.size();
    const QSize minimum = window.minimumSize().expandedTo(QSize(0, 0)) + decoration;
    const QRect placed = PlaceOnScreen(frame, minimum, screen->availableGeometry());
    if (placed == frame) return;
    if (placed.size() != frame.size()) window.resize(placed.size() - decoration);
    if (!MoveManagedFrame(window, placed.topLeft())) window.move(placed.topLeft());
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType() || (type != QEvent::Show && type != QEvent::Move &&
                                     type != QEvent::Resize && type != QEvent::Hide)) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType kind = widget->windowType();
    if (!widget->isWindow() || (kind != Qt::Window && kind != Qt::Dialog)) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Hide) {
        // Shown again, it is framed again (the window manager may frame it otherwise).
        widget->setProperty(kFramedProperty, false);
        widget->setProperty(kTriesProperty, 0);
    } else if (type == QEvent::Show) {
        KeepOnScreen(*widget);
        // Once mapped, the window manager's frame is known and may push it over an edge.
        // The events that tell of the frame can come before the frame reads back, so it is
        // looked at again for a while, until the window is placed by it.
        followFrame(QPointer<QWidget>(widget), kFrameLooks);
    } else if (widget->isVisible() && !widget->property(kFramedProperty).toBool()) {
        // The window manager frames a window after it is shown, and tells by moving it into
        // its frame: the first time the frame shows, the window is placed by it.
        placeOnceFramed(*widget);
    }
    return QObject::eventFilter(watched, event);
}

ScreenPlacement::ScreenPlacement(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ScreenPlacement::~ScreenPlacement() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

bool ScreenPlacement::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || pending_) return false;
    // Every xcb event starts with its type.
    const std::uint8_t type = *static_cast<const std::uint8_t*>(message) & ~kSentEventBit;
    if (type != kReparentNotify && type != kConfigureNotify && type != kPropertyNotify) {
        return false;
    }
    // After Qt has taken the event in: then the frame it reports is the new one.
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                const Qt::WindowType kind = widget->windowType();
                if (widget->isVisible() && (kind == Qt::Window || kind == Qt::Dialog)) {
                    placeOnceFramed(*widget);
                }
            }
        },
        Qt::QueuedConnection);
    return false;
}

void ScreenPlacement::followFrame(QPointer<QWidget> window, int looks) {
    QTimer::singleShot(looks == kFrameLooks ? 0 : kFrameLookIntervalMs, window, [window, looks] {
        if (!window || !window->isVisible() || window->property(kFramedProperty).toBool()) return;
        placeOnceFramed(*window);
        if (looks > 1) followFrame(window, looks - 1);
    });
}

void ScreenPlacement::placeOnceFramed(QWidget& window) {
    if (window.property(kFramedProperty).toBool()) return;
    const QScreen* screen = window.screen();
    const QRect frame = FrameOf(window);
    // Done once the frame is known and seen on the screen; until then each of the window
    // manager's moves is followed, a few times at most, in case it will not have it so.
    if (!screen || (frame != window.geometry() && screen->availableGeometry().contains(frame))) {
        window.setProperty(kFramedProperty, true);
        return;
    }
    // Not framed yet but on the screen: nothing to place, no try spent.
    if (screen->availableGeometry().contains(frame)) return;
    const int tries = window.property(kTriesProperty).toInt();
    if (tries >= kMostTries) return;
    window.setProperty(kTriesProperty, tries + 1);
    KeepOnScreen(window);
}

}  // namespace modal
