// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/response_seams.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <exception>
#include <string_view>

#include "gui/texts/window_texts.h"
#include "posix/atomic_file.h"
#include "presentation/error_text.h"

namespace modal {

// Gives the response window its way to the desktop as replaceable functions, and saves a CSV table
// through them. SaveCsvData asks for a name with chooseSavePath, completes it with CsvPathFor and
// hands the bytes to writeFile; an error thrown there passes through to the caller, and is shown
// when the call runs inside runHandler. The saveReport function is left empty here, which callers
// must test before use.
ResponseSeams DesktopResponseSeams() {
    ResponseSeams seams;
    seams.chooseSavePath = [](QWidget* parent, const QString& title, const QString& filters,
                              QString* selectedFilter) {
        return QFileDialog::getSaveFileName(parent, title, QString(), filters, selectedFilter);
    };
    seams.writeFile = [](QWidget*, const std::filesystem::path& path, const QByteArray& content) {
        // The view borrows the bytes of `content`, with their length given, so a zero byte does
        // not end the file early.
        WriteExportFile(
            path, std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
            nullptr);
    };
    seams.copyImage = [](const QImage& image) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->setImage(image);
        return true;
    };
    seams.askText = [](QWidget* parent, const QString& title,
                       const QString& label) -> std::optional<QString> {
        // Tells a cancelled dialog from an empty line that was accepted: the first gives nothing,
        // the second an empty string.
        bool accepted = false;
        const QString text =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &accepted);
        if (!accepted) return std::nullopt;
        return text;
    };
    seams.runHandler = [](QWidget* parent, const std::function<void()>& body) {
        try {
            // Errors stop here instead of passing into Qt's event loop; what does not derive from
            // std::exception still goes through.
            body();
        } catch (const std::exception& error) {
            QMessageBox::critical(parent, parent ? parent->windowTitle() : QString(),
                                  QString::fromStdString(FailureMessage(error)));
        }
    };
    return seams;
}

std::filesystem::path CsvPathFor(const QString& chosen) {
    std::filesystem::path path(chosen.toStdString());
    // "run" becomes "run.csv", while "run.txt" keeps the extension that was typed.
    if (!path.has_extension()) path += ".csv";
    return path;
}

void SaveCsvData(QWidget* parent, const ResponseSeams& seams, const std::string& content) {
    // Preselects the filter in the dialog; what the dialog writes back is not used.
    QString filter = QString::fromUtf8(kCsvFilter);
    const QString chosen = seams.chooseSavePath(parent, QString::fromUtf8(kSaveDataDialogTitle),
                                                QString::fromUtf8(kCsvFilter), &filter);
    if (chosen.isEmpty()) return;
    seams.writeFile(parent, CsvPathFor(chosen),
                    QByteArray(content.data(), static_cast<qsizetype>(content.size())));
}

}  // namespace modal
