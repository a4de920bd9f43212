// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/parameters_item.h"
#include "gui/texts/accelerators.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include "gui/texts/parameters_dialog_texts.h"

namespace modal {

ParametersItem::ParametersItem(Target target, std::function<ParameterSource()> source,
                               std::function<void()> scan,
                               std::function<void(const std::function<void()>&)> run)
    : target_(target), source_(std::move(source)), scan_(std::move(scan)), run_(std::move(run)) {
    action_ =
        new QAction(QString::fromUtf8(MarkedCaption(kEditParametersCaption)), &target_.window);
    action_->setObjectName(QStringLiteral("EditParametersAction"));
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    action_->setShortcutContext(Qt::WindowShortcut);
    target_.window.addAction(action_);
    const QList<QAction*> items = target_.menu.actions();
    const qsizetype after = items.indexOf(&target_.after);
    if (after >= 0 && after + 1 < items.size()) {
        target_.menu.insertAction(items[after + 1], action_);
    } else {
        target_.menu.addAction(action_);
    }
    const QString tip = target_.scanButton.toolTip();
    target_.scanButton.setToolTip((tip.isEmpty() ? QString() : tip + QStringLiteral("\n")) +
                                  QString::fromUtf8(kEditParametersTip));
    connect(action_, &QAction::triggered, this, [this] { run_([this] { open(); }); });
}

void ParametersItem::open() {
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    const ParameterSource source = source_();
    dialog_ = new ParametersDialog(source.path, source.decimalSeparator, &target_.window);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    if (seams_) dialog_->setSeams(*seams_);
    dialog_->setScanRunning(scanRunning_);
    connect(dialog_, &ParametersDialog::saved, this, [this](bool thenScan) {
        if (thenScan) scan_();
    });
    dialog_->open();
}

void ParametersItem::setScanRunning(bool running) {
    scanRunning_ = running;
    if (dialog_) dialog_->setScanRunning(running);
}

}  // namespace modal
