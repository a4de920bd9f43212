// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_item_action.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "gui/texts/accelerators.h"

namespace modal {

// Builds the action completely with the window as its parent, registers it there, then places the
// same object in the menu. The registration with the window, not the menu entry, lets the key work
// while the menu is closed.
QAction* AddWindowItem(QWidget& window, QMenu& menu, QAction& after, const char* caption,
                       const char* objectName, const QKeySequence& key) {
    auto* action = new QAction(QString::fromUtf8(MarkedCaption(caption)), &window);
    action->setObjectName(QString::fromUtf8(objectName));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    const QList<QAction*> items = menu.actions();
    // The index is -1 when `after` is not in the menu.
    const qsizetype position = items.indexOf(&after);
    if (position >= 0 && position + 1 < items.size()) {
        menu.insertAction(items[position + 1], action);
    } else {
        menu.addAction(action);
    }
    return action;
}

}  // namespace modal
