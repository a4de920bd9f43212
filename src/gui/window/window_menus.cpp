// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_menus.h"
#include "gui/texts/accelerators.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <stdexcept>

#include "gui/texts/menu_texts.h"
#include "gui/texts/window_texts.h"
#include "gui/window/guide_location.h"
#include "gui/window/identification_item.h"
#include "gui/window/main_window.h"
#include "gui/window/parameters_item.h"
#include "gui/window/tools/cancellable_write.h"
#include "gui/window/tools/chart_tools.h"

namespace modal {
namespace {

// The caption of a shared action with the key the menu shows beside it.
QString withKey(const char* caption, const QKeySequence& key) {
    // Qt menus draw the text after a tab in the shortcut column. It is only text: the action gets
    // no shortcut from it.
    return QString::fromUtf8(caption) + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

// ".txt" added to a log file's name without an extension.
std::filesystem::path logPathFor(const QString& chosen) {
    // "run" becomes "run.txt" and "run.log" stays as it is; "run.1" stays too, because ".1" counts
    // as an extension.
    std::filesystem::path path(chosen.toStdString());
    if (!path.has_extension()) path += ".txt";
    return path;
}

}  // namespace

MenuSeams DesktopMenuSeams() {
    MenuSeams seams;
    seams.chooseParameterFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString::fromUtf8(kOpenParametersDialogTitle),
                                            QString(), QString::fromUtf8(kParameterFilesFilter));
    };
    // This assignment replaces the whole `files` member, so it must come before the line that sets
    // `writeFile`, or that choice would be lost.
    seams.files = DesktopResponseSeams();
    seams.files.writeFile = WriteFileCancellably;
    seams.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    seams.showAbout = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::about(parent, title, text);
    };
    seams.programFolder = [] {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    };
    return seams;
}

// The window must already have its parameters item, chart tools, scan action and option actions,
// because the builders put those into the menus. The window, as parent, also deletes this object.
WindowMenus::WindowMenus(MainWindow& window) : QObject(&window), window_(window) {
    seams_ = DesktopMenuSeams();
    bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MenuBar"));
    buildFileMenu();
    buildCommandsMenu();
    buildHelpMenu();
    // Comes after the builders: it dereferences actions that are null until the File and Commands
    // menus are built.
    setScanRunning(false);
}

// Creates an item of this menu bar's own and binds it to a private method. The method is not
// called directly: it is handed to the window's runCommand, so what applies to commands there
// applies to it as well.
QAction* WindowMenus::addItem(QMenu& menu, const char* caption, const char* name,
                              void (WindowMenus::*command)()) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    connect(action, &QAction::triggered, this,
            [this, command] { window_.runCommand([this, command] { (this->*command)(); }); });
    return action;
}

void WindowMenus::buildFileMenu() {
    fileMenu = bar->addMenu(QString::fromUtf8(kFileMenuCaption));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    openParametersAction = addItem(*fileMenu, kOpenOtherParametersCaption,
                                   "OpenOtherParametersAction", &WindowMenus::openOtherParameters);
    openParametersAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openParametersAction->setShortcutContext(Qt::WindowShortcut);
    // QMenu::addAction with an existing action only lists it and takes no ownership, so disabling
    // the action elsewhere greys it here too.
    fileMenu->addAction(window_.parametersItem().action());
    fileMenu->addSeparator();
    fileMenu->addAction(window_.chartTools().saveChartAction);
    fileMenu->addAction(window_.chartTools().saveDataAction);
    fileMenu->addAction(window_.chartTools().saveReportAction);
    saveLogAction = addItem(*fileMenu, kSaveLogCaption, "SaveLogAction", &WindowMenus::saveLog);
    fileMenu->addSeparator();
    // Quit does not go through addItem and runCommand. It is connected straight to the window's
    // close, and queued, so the close runs from the event loop after the handling of the trigger
    // has returned.
    quitAction = fileMenu->addAction(QString::fromUtf8(kQuitCaption));
    quitAction->setObjectName(QStringLiteral("QuitAction"));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::WindowShortcut);
    // The close goes the window's usual way: a running scan is stopped first.
    connect(quitAction, &QAction::triggered, &window_, &QWidget::close, Qt::QueuedConnection);
}

void WindowMenus::buildCommandsMenu() {
    commandsMenu = bar->addMenu(QString::fromUtf8(kCommandsMenuCaption));
    commandsMenu->setObjectName(QStringLiteral("CommandsMenu"));
    commandsMenu->addAction(window_.scanAction());
    // The key is shown through the caption instead of setShortcut: a second Esc shortcut in the
    // same window would be ambiguous to Qt, and neither action would be triggered.
    stopAction = commandsMenu->addAction(
        withKey(MarkedCaption(kStopScanCaption), QKeySequence(Qt::Key_Escape)));
    stopAction->setObjectName(QStringLiteral("MenuStopScanAction"));
    connect(stopAction, &QAction::triggered, &window_, [this] { window_.stopScan(); });
    commandsMenu->addSeparator();
    typedDegreeAction =
        commandsMenu->addAction(QString::fromUtf8(MarkedCaption(kTypedDegreeButtonCaption)));
    typedDegreeAction->setObjectName(QStringLiteral("TypedDegreeAction"));
    connect(typedDegreeAction, &QAction::triggered, &window_,
            [this] { window_.computeTypedDegree(); });
    showResponseAction = addItem(*commandsMenu, kShowResponseMenuCaption, "MenuShowResponseAction",
                                 &WindowMenus::showResponse);
    commandsMenu->addAction(window_.identificationItem().action());
    commandsMenu->addSeparator();
    commandsMenu->addAction(window_.exactDelayAction);
    commandsMenu->addAction(window_.refineOptimumAction);
    // The degree to show can change between two openings of the menu, so the item's state is
    // worked out anew each time, just before the menu appears.
    connect(commandsMenu, &QMenu::aboutToShow, this, [this] {
        showResponseAction->setEnabled(window_.chartTools().responseDegree().has_value());
    });
}

void WindowMenus::buildHelpMenu() {
    helpMenu = bar->addMenu(QString::fromUtf8(kHelpMenuCaption));
    helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    guideAction = addItem(*helpMenu, kGuideCaption, "GuideAction", &WindowMenus::openGuide);
    guideAction->setShortcut(QKeySequence(Qt::Key_F1));
    guideAction->setShortcutContext(Qt::WindowShortcut);
    aboutAction = addItem(*helpMenu, kAboutCaption, "AboutAction", &WindowMenus::showAbout);
    // Keys of the bar's items work from every control, also while its menus are closed.
    for (QAction* action : {openParametersAction, quitAction, guideAction}) {
        window_.addAction(action);
    }
}

// Needs the File and Commands menus built. It switches just the three actions created here; the
// shared scan action is not touched.
void WindowMenus::setScanRunning(bool running) {
    // The scan reads the file it started with; the caption keeps its progress meanwhile.
    openParametersAction->setEnabled(!running);
    stopAction->setEnabled(running);
    typedDegreeAction->setEnabled(!running);
}

void WindowMenus::openOtherParameters() {
    const QString chosen = seams_.chooseParameterFile(&window_);
    // A cancelled dialog leaves the window with the parameter file it had.
    if (chosen.isEmpty()) return;
    window_.setParameterFile(std::filesystem::path(chosen.toStdString()));
}

// The log's text is read after the dialog closes, so lines added while it was open are saved too.
// The file is UTF-8.
void WindowMenus::saveLog() {
    const QString chosen = seams_.files.chooseSavePath(
        &window_, QString::fromUtf8(kSaveLogDialogTitle), QString::fromUtf8(kLogFilter), nullptr);
    if (chosen.isEmpty()) return;
    seams_.files.writeFile(&window_, logPathFor(chosen), window_.logView->toPlainText().toUtf8());
}

void WindowMenus::showResponse() {
    // Outside the chart's menu the tools show the last optimum or typed degree.
    QAction* show = window_.chartTools().showResponseAction;
    // The shared action may still carry the state left by an earlier use, and QAction::trigger
    // does nothing on a disabled action. Setting the state first makes the trigger work when there
    // is a degree and do nothing when there is none.
    show->setEnabled(window_.chartTools().responseDegree().has_value());
    show->trigger();
}

// Both failures leave as exceptions, one for a guide that is not found and one for a guide the
// desktop did not open; the second message ends with the guide's path.
void WindowMenus::openGuide() {
    const std::optional<std::filesystem::path> guide = FindUserGuide(seams_.programFolder());
    if (!guide) throw std::runtime_error(kGuideMissing);
    const QString path = QString::fromStdString(guide->string());
    if (!seams_.openUrl(QUrl::fromLocalFile(path))) {
        throw std::runtime_error(kGuideOpenFailure + guide->string());
    }
}

void WindowMenus::showAbout() {
    // The path is made absolute against the current folder each time the box opens, so it names
    // the file chosen last, and in full even when it was given as a relative path.
    const std::filesystem::path file = std::filesystem::absolute(window_.parameterFile());
    // MODAL_VERSION has to be a string literal, since QStringLiteral builds its data at compile
    // time.
    const QString text = QString::fromUtf8(kAboutVersionLine) + QStringLiteral(MODAL_VERSION) +
                         QStringLiteral("\n\n") + QString::fromUtf8(kAboutPurposeLine) +
                         QStringLiteral("\n") + QString::fromUtf8(kAboutLicenseLine) +
                         QStringLiteral("\n\n") + QString::fromUtf8(kAboutFileLine) +
                         QString::fromStdString(file.string());
    seams_.showAbout(&window_, QString::fromUtf8(kAboutTitle), text);
}

}  // namespace modal
