// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "params/editing/ini_document.h"
#include "params/editing/parameter_file_writer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace modal {

// "Параметры расчета…": one field per key of the parameter file, grouped by section with the
// key's meaning and unit, checked as it is typed by the reading rules and the scan's refusals
// (a message beside the field; "Сохранить" disabled while any field is wrong). Below: the
// file's path and what it holds that no command reads. Saving replaces only the changed values
// (IniDocument) and writes the file safely (WriteParameterFile), asking first when another
// program changed it since the dialog opened.
//
// The file is read when the dialog opens and written when it saves, on the window's thread:
// a parameter file is small, and a pipe or device is not read at all (it shows the defaults
// and cannot be saved).
class ParametersDialog : public QDialog {
    Q_OBJECT

  public:
    // What the dialog asks and tells; the defaults show message boxes.
    struct Seams {
        std::function<bool(QWidget*, const QString&)> askReplace;
        std::function<void(QWidget*, const QString&)> showError;
    };

    // Reads `file` (see TakeParameterFileSnapshot); a file that cannot be read throws the
    // reading's CommandError.
    ParametersDialog(std::filesystem::path file, char decimalSeparator, QWidget* parent = nullptr);
    ~ParametersDialog() override;

    void setSeams(Seams seams) { seams_ = std::move(seams); }
    // While a scan runs, "Сохранить и построить график" could not start another one: it is
    // disabled, and "Сохранить" alone saves for the next scan.
    void setScanRunning(bool running);

    // The field and the message label of a key, by its name as the table spells it.
    QLineEdit* field(std::string_view key) const;
    QLabel* message(std::string_view key) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* saveAndScanButton() const { return saveAndScan_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* fileLabel() const { return fileLabel_; }
    QLabel* unreadLabel() const { return unreadLabel_; }

  signals:
    // The file has been written (or needed no change); the scan should follow when asked.
    void saved(bool thenScan);

  private:
    void buildFields();
    void buildFooter();
    void checkFields();
    // Sizes the dialog to show every field and message whole, within the screen.
    void fitToContents();
    // Whether another program changed the file since the dialog opened; a file that can no
    // longer be read counts as changed.
    bool changedMeanwhile() const;
    // Writes the edits; false when the user kept the other program's file or the write failed.
    bool saveFile();

    std::filesystem::path file_;
    char separator_;
    ParameterFileSnapshot opened_;
    IniDocument document_;
    Seams seams_;
    bool scanRunning_ = false;
    std::vector<QLineEdit*> fields_;
    std::vector<QLabel*> messages_;
    QScrollArea* fieldsArea_ = nullptr;
    // The height the dialog last gave itself, and the last one the user gave it: it follows its
    // messages down as well as up, but not below the user's.
    int fittedHeight_ = -1;
    int userHeight_ = 0;
    QLabel* fileLabel_ = nullptr;
    QLabel* unreadLabel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveAndScan_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace modal
