// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSeries>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QValueAxis>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/window/clipboard_target.h"
#include "gui/window/main_window.h"
#include "gui/window/presenter.h"

namespace modal::test {

// Keeps the texts of the boxes the window would show.
struct ShownBoxes {
    QStringList errors;
    QStringList messages;
    QStringList warnings;
};

class RecordingPresenter : public Presenter {
  public:
    explicit RecordingPresenter(std::shared_ptr<ShownBoxes> boxes) : boxes_(std::move(boxes)) {}
    void showError(QWidget*, const QString& text) override { boxes_->errors << text; }
    void showMessage(QWidget*, const QString& text) override { boxes_->messages << text; }
    void showWarning(QWidget*, const QString& text) override { boxes_->warnings << text; }

  private:
    std::shared_ptr<ShownBoxes> boxes_;
};

// A clipboard that keeps the images it gets, or refuses them.
struct ClipboardRecord {
    bool refuse = false;
    std::vector<QImage> images;
};

class RecordingClipboard : public ClipboardTarget {
  public:
    explicit RecordingClipboard(std::shared_ptr<ClipboardRecord> record)
        : record_(std::move(record)) {}
    bool setImage(const QImage& image) override;

  private:
    std::shared_ptr<ClipboardRecord> record_;
};

// A window whose boxes are recorded, not shown, and whose clipboard is `clipboard`
// (the system clipboard when null).
struct TestWindow {
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ShownBoxes> boxes;
    std::shared_ptr<ClipboardRecord> clipboard;
};
TestWindow MakeWindow(const std::filesystem::path& parameterFile, bool recordClipboard = true);

// Lets the event loop run until the window's scan has ended and everything it wrote is
// shown. True at once when no scan runs; false when the scan has not ended in a minute.
bool WaitForScanEnd(MainWindow& window);
// Runs the "Построить график" command and waits for the scan's end, as above.
bool RunScan(MainWindow& window);

// A path where no file exists: every parameter takes its default.
std::filesystem::path MissingParameterFile();
// A file of the test data folder.
std::filesystem::path TestDataFile(const char* name);
// Writes `text` into a file `name` inside `folder` and returns its path.
std::filesystem::path WriteFile(const QTemporaryDir& folder, const char* name, const char* text);

// The height of the window's menu bar, above the layout of its controls.
int MenuBarHeight(const MainWindow& window);
// The window's size for a client area (the layout under the menu bar) of `client`.
QSize WindowSizeFor(const MainWindow& window, QSize client);

// The log box's lines (its text ends with a line break after every line).
QStringList LogLines(const MainWindow& window);
QStringList ToQStringList(const std::vector<std::string>& lines);

// The value axis of `series` on the chart's side `alignment`, or null.
QValueAxis* AxisAt(QAbstractSeries* series, Qt::Alignment alignment);

}  // namespace modal::test
