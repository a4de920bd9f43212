// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace modal {

// Keeps the window's keys working from every control: a text box claims some of them for
// itself (Ctrl+E moves a line edit's cursor to the end of its line), which would leave the
// window's command unreached while the box has the focus. The window's own shortcuts win
// over every control inside it.
class WindowKeys : public QObject {
    Q_OBJECT

  public:
    // Watches the controls `window` holds now.
    explicit WindowKeys(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
};

}  // namespace modal
