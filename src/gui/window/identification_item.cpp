// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/identification_item.h"
#include "gui/texts/accelerators.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "gui/texts/identification_texts.h"

namespace modal {

IdentificationItem::IdentificationItem(Target target, std::function<ParameterSource()> source,
                                       std::function<void()> scan)
    : target_(target), source_(std::move(source)), scan_(std::move(scan)) {
    action_ =
        new QAction(QString::fromUtf8(MarkedCaption(kIdentificationCaption)), &target_.window);
    action_->setObjectName(QStringLiteral("IdentificationAction"));
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    action_->setShortcutContext(Qt::WindowShortcut);
    target_.window.addAction(action_);
    const QList<QAction*> items = target_.menu.actions();
    const qsizetype after = items.indexOf(&target_.after);
    if (after >= 0 && after + 1 < items.size()) {
        target_.menu.insertAction(items[after + 1], action_);
    } else {
        target_.menu.addAction(action_);
    }
    connect(action_, &QAction::triggered, this, [this] { open(); });
}

void IdentificationItem::open() {
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new IdentificationWindow(
        IdentificationWindow::Target{[this] { return source_().path; },
                                     [this] { return source_().decimalSeparator; }},
        &target_.window);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowFlag(Qt::Window);
    if (seams_) window_->setSeams(*seams_);
    connect(window_, &IdentificationWindow::scanRequested, this, [this] { scan_(); });
    window_->show();
    window_->chooseFile();
}

}  // namespace modal
