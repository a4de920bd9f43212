// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/identification_item.h"

#include <QAction>
#include <QWidget>

#include "gui/texts/identification_texts.h"
#include "gui/window/window_item_action.h"

namespace modal {

// Adds a menu action that opens at most one identification window at a time. Triggering it calls
// open(), which raises the window already there or builds one, and the window's scan request is
// passed on to the callback given here.
IdentificationItem::IdentificationItem(Target target, std::function<ParameterSource()> source,
                                       std::function<void()> scan)
    : target_(target), source_(std::move(source)), scan_(std::move(scan)) {
    action_ = AddWindowItem(target_.window, target_.menu, target_.after, kIdentificationCaption,
                            "IdentificationAction", QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(action_, &QAction::triggered, this, [this] { open(); });
}

void IdentificationItem::open() {
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    // The lambdas ask source_ at each call, so the window gets the current path and separator.
    window_ = new IdentificationWindow(
        IdentificationWindow::Target{[this] { return source_().path; },
                                     [this] { return source_().decimalSeparator; }},
        &target_.window);
    // Closing deletes the window, which nulls the QPointer, so the next open() builds a new one.
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowFlag(Qt::Window);
    if (seams_) window_->setSeams(*seams_);
    connect(window_, &IdentificationWindow::scanRequested, this, [this] { scan_(); });
    window_->show();
    window_->chooseFile();
}

}  // namespace modal
