// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QImage;
class QWidget;

namespace modal {

// What the response window's menu reaches the desktop through; the main window's tools put
// in theirs (their error boxes, the write the user can give up), tests their own.
struct ResponseSeams {
    // Asks for a file to save into: the path chosen (empty when cancelled) and the filter it
    // was chosen under.
    std::function<QString(QWidget* parent, const QString& title, const QString& filters,
                          QString* selectedFilter)>
        chooseSavePath;
    // Writes a file's content as the exports write it; throws its error.
    std::function<void(QWidget* parent, const std::filesystem::path& path,
                       const QByteArray& content)>
        writeFile;
    // Puts a picture on the clipboard; false when the clipboard could not be taken over.
    std::function<bool(const QImage& image)> copyImage;
    // Asks for a line of text (a degree to add): what was typed, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label)>
        askText;
    // "Сохранить отчет…" of the degree `alfa`: asks for a file and writes the design report into
    // it; throws its error. None: the window has no such item.
    std::function<void(QWidget* parent, float alfa)> saveReport;
    // Runs a menu item's body, showing what it throws.
    std::function<void(QWidget* parent, const std::function<void()>& body)> runHandler;
};

// The desktop's file dialog, input dialog and clipboard, WriteExportFile, and a message box
// for errors.
ResponseSeams DesktopResponseSeams();

// The path to write a table chosen as `chosen` into: ".csv" added to a name without an
// extension.
std::filesystem::path CsvPathFor(const QString& chosen);

// "Сохранить данные…": asks for a file through `seams` ("Таблица CSV (*.csv)") and writes
// `content` into it as the exports write; nothing when the dialog is cancelled. Throws what the
// write throws (ExportError with the file and the system's reason).
void SaveCsvData(QWidget* parent, const ResponseSeams& seams, const std::string& content);

}  // namespace modal
