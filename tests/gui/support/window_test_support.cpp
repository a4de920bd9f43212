// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_test_support.h"

#include "patient_waits.h"

#include "gui/window/window_menus.h"

#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace modal::test {

// The refusal is read at each call, so a test can change `refuse` while the window holds this
// clipboard; a refused image is not recorded.
bool RecordingClipboard::setImage(const QImage& image) {
    if (record_->refuse) return false;
    record_->images.push_back(image);
    return true;
}

// The window's presenter and clipboard share their records with the returned struct, so a test
// reads there what the window did. Without `recordClipboard` the record is still made but stays
// empty.
TestWindow MakeWindow(const std::filesystem::path& parameterFile, bool recordClipboard) {
    TestWindow made;
    made.window = std::make_unique<MainWindow>(parameterFile);
    made.boxes = std::make_shared<ShownBoxes>();
    made.window->setPresenter(std::make_unique<RecordingPresenter>(made.boxes));
    made.clipboard = std::make_shared<ClipboardRecord>();
    if (recordClipboard) {
        made.window->setClipboard(std::make_unique<RecordingClipboard>(made.clipboard));
    }
    return made;
}

// A scan already over may send no further change, so waiting for one would use up the whole
// timeout. The wait ends at the first change, hence the second look at the state.
bool WaitForScanEnd(MainWindow& window) {
    if (!window.scanRunning()) return true;
    QSignalSpy changes(&window, &MainWindow::scanRunningChanged);
    return changes.wait(kPatienceMs) && !window.scanRunning();
}

// True says only that no scan runs any more, also when none started; whether it went well shows in
// the recorded boxes.
bool RunScan(MainWindow& window) {
    window.startScan();
    return WaitForScanEnd(window);
}

std::filesystem::path MissingParameterFile() {
    return std::filesystem::path(MODAL_WINDOW_TEST_DATA) / "no-such-parameter-file.txt";
}

std::filesystem::path TestDataFile(const char* name) {
    return std::filesystem::path(MODAL_WINDOW_TEST_DATA) / name;
}

// Truncation lets a test replace a file under the same name, and a failed open aborts the whole
// program.
std::filesystem::path WriteFile(const QTemporaryDir& folder, const char* name, const char* text) {
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    // The text ends at its first null character; `file` closes on return, which flushes it before
    // the caller uses the path.
    file.write(text);
    return std::filesystem::path(path.toStdString());
}

int MenuBarHeight(const MainWindow& window) {
    return window.menus().bar->height();
}

QSize WindowSizeFor(const MainWindow& window, QSize client) {
    return client + QSize(0, MenuBarHeight(window));
}

QStringList LogLines(const MainWindow& window) {
    // An empty log splits into one empty piece and so gives no lines; "a\n\n" gives "a" and an
    // empty line, as only one piece is dropped.
    QStringList lines = window.logView->toPlainText().split(QLatin1Char('\n'));
    // Every line ends with a break, so the text ends with an empty piece.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QStringList ToQStringList(const std::vector<std::string>& lines) {
    QStringList converted;
    for (const std::string& line : lines) converted << QString::fromStdString(line);
    return converted;
}

QValueAxis* AxisAt(QAbstractSeries* series, Qt::Alignment alignment) {
    for (QAbstractAxis* axis : series->attachedAxes()) {
        // An axis on that side of another type also gives null, through the cast.
        if (axis->alignment() == alignment) return qobject_cast<QValueAxis*>(axis);
    }
    return nullptr;
}

}  // namespace modal::test
