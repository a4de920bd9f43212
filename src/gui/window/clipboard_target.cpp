// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/clipboard_target.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace modal {

bool SystemClipboard::setImage(const QImage& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    data->setImageData(image);
    clipboard->setMimeData(data);  // takes ownership
    // QClipboard reports no failure: when the selection could not be taken over (X11
    // refuses the owner change, for instance), the clipboard still hands out someone
    // else's data, not ours.
    return clipboard->mimeData() == data || clipboard->ownsClipboard();
}

}  // namespace modal
