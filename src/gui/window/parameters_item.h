// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "gui/params_dialog/parameters_dialog.h"
#include "params/load_parameters.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace modal {

// "Параметры расчета…" in the chart's menu, right after the copies, and Ctrl+E anywhere in the
// window: opens ParametersDialog on the parameter file the commands read; "Сохранить и
// построить график" then starts the scan. The scan button's tool tip names the item.
class ParametersItem : public QObject {
    Q_OBJECT

  public:
    struct Target {
        QWidget& window;
        QMenu& menu;
        QAction& after;  // the item it follows in the menu
        QPushButton& scanButton;
    };
    // `run` runs a handler's body and shows what it throws, as the window's commands do:
    // a parameter file that cannot be read (no permission) is told, not fatal.
    ParametersItem(Target target, std::function<ParameterSource()> source,
                   std::function<void()> scan,
                   std::function<void(const std::function<void()>&)> run);

    QAction* action() const { return action_; }
    // The open dialog, null when none is open.
    ParametersDialog* dialog() const { return dialog_; }
    // What the next dialogs ask and tell, for tests.
    void setDialogSeams(ParametersDialog::Seams seams) { seams_ = std::move(seams); }
    // Opens the dialog, or brings the open one forward.
    void open();
    // Whether a scan runs, which the dialog's "Сохранить и построить график" waits out.
    void setScanRunning(bool running);

  private:
    Target target_;
    std::function<ParameterSource()> source_;
    std::function<void()> scan_;
    std::function<void(const std::function<void()>&)> run_;
    QAction* action_ = nullptr;
    QPointer<ParametersDialog> dialog_;
    std::optional<ParametersDialog::Seams> seams_;
    bool scanRunning_ = false;
};

}  // namespace modal
