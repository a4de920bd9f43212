// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>

class QAction;
class QMenu;
class QWidget;

namespace modal {

// A command of the main window with its own key: an action of `window` (so that the key works
// from every control of it), captioned with its marked letter and named `objectName`, put into
// `menu` right after `after` (at its end when `after` is its last item or not in it).
QAction* AddWindowItem(QWidget& window, QMenu& menu, QAction& after, const char* caption,
                       const char* objectName, const QKeySequence& key);

}  // namespace modal
