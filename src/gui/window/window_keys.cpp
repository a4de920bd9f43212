// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace modal {

// Installs one filter on the controls that exist at construction and answers their
// ShortcutOverride events, which Qt sends before a key press to ask whether the control wants the
// key itself. Controls added later are not watched.
WindowKeys::WindowKeys(QWidget& window) : QObject(&window), window_(window) {
    for (QWidget* control : window.findChildren<QWidget*>()) control->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : window_.actions()) {
        if (action->isEnabled() && action->isVisible() && action->shortcut() == pressed) {
            // Unclaimed by the control, the key goes on to the window's shortcut.
            event->ignore();
            // Returning true keeps the event from the control, which therefore cannot accept it
            // and claim the key.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace modal
