#include "app/window/window_host.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>

#include "app/window/memo_log.h"
#include "app/window/presenter.h"
#include "app/window/scan_chart.h"

namespace modal {

WindowHost::WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart,
                       Presenter& presenter)
    : window_(window), memo_(memo), chart_(chart), presenter_(&presenter) {
    beginScan();
}

void WindowHost::appendLine(const std::string& line) {
    AppendLogLine(memo_, QString::fromStdString(line));
}

void WindowHost::clearSeries() {
    chart_.clear();
}

void WindowHost::addPoint(SeriesPosition series, double x, double y, Rgb colour) {
    chart_.addPoint(series, x, y, colour);
}

void WindowHost::processEvents() {
    QElapsedTimer handling;
    handling.start();
    if (sinceFlush_.hasExpired(kRepaintIntervalMs) &&
        windowNs_ * kScanTimePerWindowTime <= sinceScanStart_.nsecsElapsed()) {
        chart_.flush();
        sinceFlush_.restart();
    }
    // The repaint that new points ask for happens in here, in this call or a later one.
    QCoreApplication::processEvents();
    windowNs_ += handling.nsecsElapsed();
}

void WindowHost::showMessage(const std::string& text) {
    presenter_->showMessage(&window_, QString::fromStdString(text));
}

void WindowHost::beginScan() {
    sinceFlush_.start();
    sinceScanStart_.start();
    windowNs_ = 0;
}

void WindowHost::finishScan() {
    chart_.flush();
    sinceFlush_.restart();
}

}  // namespace modal
