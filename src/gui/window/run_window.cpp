// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/run_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <exception>
#include <iostream>

#include "gui/placement/screen_placement.h"
#include "gui/window/app_icon.h"
#include "gui/window/main_window.h"
#include "gui/window/presenter.h"
#include "presentation/error_text.h"

namespace modal {
namespace {

// Runs the window in an application object that already exists.
int showWindow(const std::filesystem::path& parameterFile, const std::string& creationProblem) {
    // The program speaks Russian; Qt's standard widgets should too, even under an English
    // locale. The locale still chooses the decimal separator.
    QTranslator qtTexts;
    if (LoadRussianQtTexts(qtTexts)) QApplication::installTranslator(&qtTexts);
    // Not the display name: Qt would append that to every window caption, and the
    // window's caption must stay as it is. The message boxes carry the title themselves.
    QApplication::setApplicationName(QStringLiteral("modal-synthesis"));
    // The desktop entry's name without ".desktop": a Wayland desktop finds the entry, its
    // name and icon for the window by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.modal_synthesis.ModalSynthesis"));
    QApplication::setWindowIcon(ApplicationIcon());
    // The window, the response window and every dialog stay on small or scaled screens.
    ScreenPlacement placement;
    qApp->installEventFilter(&placement);
    try {
        MainWindow window(parameterFile);
        window.show();
        if (!creationProblem.empty()) window.warnAboutParameterFile(creationProblem);
        return QApplication::exec();
    } catch (const std::exception& error) {
        MessageBoxPresenter().showError(nullptr, QString::fromStdString(ErrorBoxText(error)));
        return 0;
    }
}

}  // namespace

bool LoadRussianQtTexts(QTranslator& translator) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator.load(QStringLiteral("qtbase_ru"), folder)) return true;
    std::cerr << kQtTextsMissingStart << folder.toStdString() << kQtTextsMissingEnd << '\n';
    return false;
}

int RunWindow(int& argc, char** argv, const std::filesystem::path& parameterFile,
              const std::string& creationProblem) {
    QApplication application(argc, argv);
    return showWindow(parameterFile, creationProblem);
}

int RunWindowWithQtOptions(int& argc, char** argv, const WindowParameterFileChooser& choose) {
    QApplication application(argc, argv);
    const std::span<const char* const> rest(argv + 1, static_cast<std::size_t>(argc - 1));
    std::string creationProblem;
    const auto parameterFile = choose(rest, creationProblem);
    if (const int* status = std::get_if<int>(&parameterFile)) return *status;
    return showWindow(std::get<std::filesystem::path>(parameterFile), creationProblem);
}

}  // namespace modal
