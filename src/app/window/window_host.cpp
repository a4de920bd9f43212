/*
 * Carries a scan's output from the feed to the log, chart and message boxes on the window's
 * thread. beginScan() starts a timer whose ticks call deliver(), which empties the feed in order
 * and draws if the last flush's cost permits. finishScan() stops the timer, takes what remains and
 * draws regardless of cost.
 */
#include "app/window/window_host.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>
#include <type_traits>

#include "app/window/memo_log.h"
#include "app/window/presenter.h"
#include "app/window/scan_chart.h"

namespace modal {

WindowHost::WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart,
                       Presenter& presenter)
    : window_(window), memo_(memo), chart_(chart), presenter_(&presenter) {
    deliveries_.setInterval(kDeliveryIntervalMs);
    QObject::connect(&deliveries_, &QTimer::timeout, &window_, [this] { deliver(); });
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
    QCoreApplication::processEvents();
}

void WindowHost::showMessage(const std::string& text) {
    presenter_->showMessage(&window_, QString::fromStdString(text));
}

void WindowHost::beginScan() {
    feed_.reset();
    // No pause yet, so the first delivery may draw at once.
    flushPauseNs_ = 0;
    sinceFlush_.start();
    deliveries_.start();
}

void WindowHost::finishScan() {
    deliveries_.stop();
    deliver();
    // Forced, because the flush within deliver() may have been skipped by the pause.
    flushChart(true);
}

void WindowHost::flushChart(bool now) {
    if (!now && sinceFlush_.nsecsElapsed() < flushPauseNs_) return;
    QElapsedTimer flushing;
    flushing.start();
    chart_.flush();
    // A 10 ms flush sets a 30 ms pause, counted from its end: a delivery 16 ms later skips
    // drawing, one 32 ms later draws.
    flushPauseNs_ = flushing.nsecsElapsed() * kIdlePerFlush;
    sinceFlush_.restart();
}

void WindowHost::deliver() {
    std::vector<QString> messages;
    for (ScanFeed::Item& item : feed_.take()) {
        std::visit(
            [&](auto& written) {
                using Written = std::decay_t<decltype(written)>;
                if constexpr (std::is_same_v<Written, ScanFeed::Line>) {
                    appendLine(written.text);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Clear>) {
                    // Points taken earlier in this batch go too; those written after the clear
                    // stay.
                    clearSeries();
                } else if constexpr (std::is_same_v<Written, ScanFeed::Point>) {
                    addPoint(written.series, written.x, written.y, written.colour);
                } else {
                    // Every remaining alternative lands here, so a new item type needs its own
                    // branch above.
                    messages.push_back(QString::fromStdString(written.text));
                }
            },
            item);
    }
    flushChart(false);
    for (const QString& text : messages) presenter_->showMessage(&window_, text);
}

}  // namespace modal
