// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

namespace modal {

// Shows the window's modal boxes. The window reaches the boxes only through this
// interface, so that tests can read the texts without a modal box blocking them.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // An error box: critical icon, the application title, the text, one OK button.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A message box about a refused input: warning icon, the application title, the text,
    // one OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A warning box: warning icon, the application title, the text, one OK button.
    virtual void showWarning(QWidget* parent, const QString& text) = 0;
};

// The presenter of the running program: modal QMessageBoxes that return once closed.
class MessageBoxPresenter : public Presenter {
  public:
    void showError(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showWarning(QWidget* parent, const QString& text) override;
};

}  // namespace modal
