// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "gui/identification/identification_window.h"
#include "params/load_parameters.h"

class QAction;
class QMenu;
class QWidget;

namespace modal {

// "Идентификация по данным…" in the chart's menu after "Параметры расчета…", in the menu bar's
// "Расчет", and Ctrl+I anywhere in the window: opens IdentificationWindow on the parameter file
// the commands read, which asks for a data file; a scan follows when its written values are to
// be scanned.
class IdentificationItem : public QObject {
    Q_OBJECT

  public:
    struct Target {
        QWidget& window;
        QMenu& menu;
        QAction& after;  // the item it follows in the menu
    };
    IdentificationItem(Target target, std::function<ParameterSource()> source,
                       std::function<void()> scan);

    QAction* action() const { return action_; }
    // The open window, null when none is open.
    IdentificationWindow* window() const { return window_; }
    // What the next windows ask and tell, for tests.
    void setWindowSeams(IdentificationWindow::Seams seams) { seams_ = std::move(seams); }
    // Opens the window (or brings the open one forward) and asks for a data file.
    void open();

  private:
    Target target_;
    std::function<ParameterSource()> source_;
    std::function<void()> scan_;
    QAction* action_ = nullptr;
    QPointer<IdentificationWindow> window_;
    std::optional<IdentificationWindow::Seams> seams_;
};

}  // namespace modal
