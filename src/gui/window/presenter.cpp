// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/presenter.h"

#include <QMessageBox>

#include "presentation/error_text.h"

namespace modal {
namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void MessageBoxPresenter::showError(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, text);
}

void MessageBoxPresenter::showMessage(QWidget* parent, const QString& text) {
    // A refused input is a warning to the user, with its icon like the other boxes.
    showBox(parent, QMessageBox::Warning, text);
}

void MessageBoxPresenter::showWarning(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Warning, text);
}

}  // namespace modal
