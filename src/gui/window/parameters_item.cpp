// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/parameters_item.h"

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "gui/texts/parameters_dialog_texts.h"
#include "gui/window/window_item_action.h"

namespace modal {

// Adds the menu action that opens the parameters dialog and keeps that dialog in step with the
// window's scans. A trigger goes through run_, the window's exception handler, to open(), which
// asks source_ for the current file and separator. A save that requests a scan calls scan_. The
// button's existing tool tip is kept, with this item's line below it.
ParametersItem::ParametersItem(Target target, std::function<ParameterSource()> source,
                               std::function<void()> scan,
                               std::function<void(const std::function<void()>&)> run)
    : target_(target), source_(std::move(source)), scan_(std::move(scan)), run_(std::move(run)) {
    action_ = AddWindowItem(target_.window, target_.menu, target_.after, kEditParametersCaption,
                            "EditParametersAction", QKeySequence(Qt::CTRL | Qt::Key_E));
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
    // scanRunningChanged reports changes alone, so a dialog opened during a scan has to be told
    // the state here.
    dialog_->setScanRunning(scanRunning_);
    connect(dialog_, &ParametersDialog::saved, this, [this](bool thenScan) {
        if (thenScan) scan_();
    });
    dialog_->open();
}

void ParametersItem::setScanRunning(bool running) {
    // Remembered even with no dialog open, for the next open() to pass on.
    scanRunning_ = running;
    if (dialog_) dialog_->setScanRunning(running);
}

}  // namespace modal
