// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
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

// Applies PlaceOnScreen to a top-level widget on its own screen, its frame as the window
// system reports it (none before the window is first mapped).
void KeepOnScreen(QWidget& window);

// Keeps every top-level window and dialog of the application on its screen: each is
// placed when it is shown and once more after the window system has framed it.
class ScreenPlacement : public QObject {
    Q_OBJECT

  public:
    explicit ScreenPlacement(QObject* parent = nullptr) : QObject(parent) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace modal
