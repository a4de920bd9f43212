// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace modal {

// The outer frame of a shown top-level window as the window system has it now, in the
// window's device-independent pixels: its client area where the X server has put it, with
// the frame the window manager announces round it (_NET_FRAME_EXTENTS). None where there is
// no such announcement (another platform, no window manager, not yet framed). Qt's own
// frameGeometry() can miss a frame that comes after mapping, and its geometry() can hold a
// position the window manager did not grant.
struct ManagedFrame {
    QRect frame;
    QMargins margins;  // the frame's sides round the client area
};
std::optional<ManagedFrame> ManagedFrameGeometry(const QWidget& window);

// Asks the window system to move the window so that its frame's top-left corner comes to
// `frameTopLeft` (the window manager's frame, as ManagedFrameGeometry has it). False where
// that cannot be asked so (then Qt's move is the way).
bool MoveManagedFrame(const QWidget& window, QPoint frameTopLeft);

}  // namespace modal
