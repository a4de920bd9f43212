// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

#include "gui/response/response_seams.h"
#include "gui/window/tools/chart_files.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace modal {

class MainWindow;

// What the menu bar's own items reach the desktop through; tests stand in their own.
struct MenuSeams {
    // Asks for a parameter file to open: its path, empty when cancelled.
    std::function<QString(QWidget* parent)> chooseParameterFile;
    // "Сохранить журнал…": the save dialog and the write, as "Сохранить данные…" has them.
    ResponseSeams files;
    // Opens the user's guide.
    UrlOpener openUrl;
    // "О программе": a box with the title and the text.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showAbout;
    // The folder of the running program, where the guide is looked for.
    std::function<std::filesystem::path()> programFolder;
};
// The desktop's dialogs, URL handler and about box.
MenuSeams DesktopMenuSeams();

// The main window's menu bar, above its chart: "Файл", "Расчет" and "Справка". Every command
// of the window is there with its key; the items the chart's context menu has too are the same
// actions, so that each command has one key and one state.
class WindowMenus : public QObject {
    Q_OBJECT

  public:
    explicit WindowMenus(MainWindow& window);

    QMenuBar* bar = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* commandsMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* openParametersAction = nullptr;  // Ctrl+O
    QAction* saveLogAction = nullptr;
    QAction* quitAction = nullptr;  // Ctrl+Q
    QAction* typedDegreeAction = nullptr;
    QAction* showResponseAction = nullptr;
    // The stop item as this menu shows it: always listed, enabled while a scan runs. Esc
    // belongs to the window's stop action, which this one names.
    QAction* stopAction = nullptr;
    QAction* guideAction = nullptr;  // F1
    QAction* aboutAction = nullptr;

    void setSeams(MenuSeams seams) { seams_ = std::move(seams); }
    // The commands' states follow a scan: on while none runs (the stop while one does).
    void setScanRunning(bool running);

  private:
    void buildFileMenu();
    void buildCommandsMenu();
    void buildHelpMenu();
    QAction* addItem(QMenu& menu, const char* caption, const char* name,
                     void (WindowMenus::*command)());
    void openOtherParameters();
    void saveLog();
    void showResponse();
    void openGuide();
    void showAbout();

    MainWindow& window_;
    MenuSeams seams_;
};

}  // namespace modal
