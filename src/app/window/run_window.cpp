#include "app/window/run_window.h"

#include <QApplication>
#include <exception>

#include "app/window/app_icon.h"
#include "app/window/presenter.h"
#include "app/window/tform1.h"
#include "synthesis/error_text.h"

namespace modal {

int RunWindow(int& argc, char** argv, const std::filesystem::path& parameterFile) {
    QApplication application(argc, argv);
    // Not the display name: Qt would append that to every window caption, and the
    // window's caption must stay as it is. The message boxes carry the title themselves.
    QApplication::setApplicationName(QStringLiteral("modal-synthesis"));
    QApplication::setWindowIcon(ApplicationIcon());
    try {
        TForm1 window(parameterFile);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        MessageBoxPresenter().showError(nullptr,
                                        QString::fromStdString(ErrorBoxText(error)));
        return 0;
    }
}

}  // namespace modal
