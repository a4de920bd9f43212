// SPDX-License-Identifier: GPL-3.0-or-later
// Built where the program is made without X11's client library: Qt's own frame is all there is.
#include "gui/placement/frame_extents.h"

namespace modal {

std::optional<ManagedFrame> ManagedFrameGeometry(const QWidget&) {
    return std::nullopt;
}

bool MoveManagedFrame(const QWidget&, QPoint) {
    return false;
}

}  // namespace modal
