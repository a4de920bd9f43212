// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QApplication;
class QWidget;

namespace modal {

// Where a window's outer frame goes on a screen whose free area (without panels and docks)
// is `available`: where it asks to be, `wanted`, when it fits there whole; otherwise moved
// in as little as it takes and, when it is larger than the area, shrunk to it, though never
// below `minimum` (the frame's smallest size). A window that cannot fit even then keeps its
// top-left corner on the area.
QRect PlaceOnScreen(const QRect& wanted, const QSize& minimum, const QRect& available);

// The window's outer frame on the screen: Qt's frame geometry, or the window manager's frame
// round the client area where Qt has not seen it yet.
QRect FrameOf(const QWidget& window);

// Applies PlaceOnScreen to a top-level widget on its own screen, its frame as the window
// system reports it (none before the window is first mapped).
void KeepOnScreen(QWidget& window);

// Keeps every top-level window and dialog of the application on its screen: each is
// placed when it is shown and again by its frame, once the window manager has framed it (until
// then, at each move or resize it makes). The user's own moves afterwards are left alone.
class ScreenPlacement : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    // Needs the application object; watches the window system's events from then on.
    explicit ScreenPlacement(QObject* parent = nullptr);
    ~ScreenPlacement() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void placeOnceFramed(QWidget& window);
    // Looks at `window`'s frame now and `looks` - 1 more times, until it is placed by it.
    static void followFrame(QPointer<QWidget> window, int looks);

    bool pending_ = false;  // a look at the windows' frames is queued
};

}  // namespace modal
