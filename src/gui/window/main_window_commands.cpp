// SPDX-License-Identifier: GPL-3.0-or-later
// The window's event handlers: the two commands, the context menu and the copies.
#include <QChartView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <stdexcept>

#include "gui/response/degree_text.h"
#include "gui/texts/window_texts.h"
#include "gui/window/clipboard_target.h"
#include "gui/window/main_window.h"
#include "gui/window/presenter.h"
#include "gui/window/tools/cancellable_write.h"
#include "gui/window/tools/chart_tools.h"
#include "gui/window/window_host.h"
#include "gui/window/window_images.h"
#include "log/log_line.h"
#include "model/command_error.h"
#include "params/ini_reader.h"
#include "params/number_rules.h"
#include "params/parameter_file_state.h"
#include "params/parameter_file_text.h"
#include "presentation/error_text.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {

void MainWindow::runHandler(const std::function<void()>& body) {
    // Qt lets no exception cross its event loop: this is the one place where they end.
    try {
        body();
    } catch (const std::exception& error) {
        presenter_->showError(this, QString::fromStdString(ErrorBoxText(error)));
    }
}

void MainWindow::startScan() {
    // A disabled button sends no click; this also keeps a direct call from nesting.
    if (scanRunning_) return;
    checkParameterFile();
    runHandler([this] {
        const ScanOptions options = scanOptions();
        host_->beginScan(options.exactDelay);
        chartTools_->scanStarted();
        try {
            // The scan gets its own copy of where the parameters come from; model_ is the
            // worker's until the scan has ended, which is why both commands are off.
            scanJobs_->start([this, source = parameterSource(),
                              options](const std::atomic<bool>& stop) {
                ScanOptions stoppable = options;
                stoppable.stop = &stop;
                // Stopping also ends a wait for a parameter file that is a FIFO.
                ParameterSource stoppableSource = source;
                stoppableSource.stop = &stop;
                return ScanStabilityDegrees(model_, stoppableSource, host_->scanFeed(), stoppable);
            });
        } catch (...) {
            host_->finishScan();
            chartTools_->scanEnded(host_->chartExactChecks(), host_->chartWorstCases());
            throw;
        }
        setScanControls(true);
        emit scanRunningChanged(true);
    });
}

void MainWindow::warnAboutParameterFile(const std::string& reason) {
    warnedFiles_.insert(parameterFile_);
    presenter_->showWarning(this, QString::fromStdString(reason) + QStringLiteral("\n") +
                                      QString::fromUtf8(kDefaultsWillBeUsed));
}

void MainWindow::checkParameterFile() {
    if (warnedFiles_.count(parameterFile_) != 0) return;
    if (ClassifyParameterFile(parameterFile_).state != ParameterFileState::Missing) return;
    warnAboutParameterFile(kParameterFileMissing + parameterFile_.string());
}

void MainWindow::stopScan() {
    if (scanRunning_) scanJobs_->requestStop();
}

// Both command buttons are off while a scan runs, so that neither a second scan nor the
// typed-degree command can change the parameters, alfa or the delay line under it; the
// context menu and its copies stay usable.
void MainWindow::setScanControls(bool running) {
    scanRunning_ = running;
    scanButton->setEnabled(!running);
    typedDegreeButton->setEnabled(!running);
    stopScanAction->setVisible(running);
    scanKeyAction_->setEnabled(!running);
}

void MainWindow::endScan(JobOutcome<ScanSummary> outcome) {
    if (!scanRunning_) return;
    host_->finishScan();
    chartTools_->scanEnded(host_->chartExactChecks(), host_->chartWorstCases());
    setScanControls(false);
    if (outcome.error) {
        runHandler([&] {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const CommandInterrupted&) {
                // Only the user stops a scan in the window; model_.alfa is the degree it
                // was computing.
                LogLine(*host_, kScanStoppedLine, {double(model_.alfa)});
            } catch (const std::exception& error) {
                // The box goes away; the log keeps why the scan ended beside what it wrote.
                host_->appendLine(ErrorBoxText(error));
                throw;
            }
        });
    } else if (outcome.result) {
        emit scanCompleted(*outcome.result);
    }
    emit scanRunningChanged(false);
}

void MainWindow::computeTypedDegree() {
    if (scanRunning_) return;
    // A text that is no number is refused before the parameters are read and echoed: the log
    // keeps only what a command computed.
    const std::string typed = degreeEdit->text().toStdString();
    if (!ParseReal(typed, decimalSeparator_)) {
        presenter_->showMessage(this, DegreeRefusal(typed, decimalSeparator_));
        return;
    }
    checkParameterFile();
    bool computed = false;
    runHandler([&] {
        // The file is read off the window's thread: a FIFO nobody writes must not freeze it.
        const ParameterSource source = parameterSource();
        std::string text;
        RunCancellably(this, [&text, path = source.path](const std::atomic<bool>& stop) {
            text = ReadParameterFileText(path, &stop);
        });
        computed = CalculateForTypedDegree(model_, IniReader::fromText(text),
                                           source.decimalSeparator, typed, *host_);
        if (!computed) presenter_->showMessage(this, DegreeRefusal(typed, decimalSeparator_));
    });
    if (computed) emit degreeTyped(model_.alfa);
}

void MainWindow::showChartMenu(const QPoint& mousePos) {
    runHandler([&] { chartMenu->popup(chartView->viewport()->mapToGlobal(mousePos)); });
}

void MainWindow::copyChartToClipboard() {
    runHandler([this] { putOnClipboard(WidgetImage(*chartView)); });
}

void MainWindow::copyWindowToClipboard() {
    runHandler([this] { putOnClipboard(WidgetImage(*clientArea)); });
}

void MainWindow::putOnClipboard(const QImage& image) {
    if (!clipboard_->setImage(image)) throw std::runtime_error(kClipboardFailure);
}

}  // namespace modal
