// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_host.h"

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <type_traits>

#include "gui/chart/scan_chart.h"
#include "gui/window/log_view.h"
#include "gui/window/scan_tabs.h"
#include "synthesis/robust/degree_stability.h"

namespace modal {

// Carries a scan's output from its feed to the log, the chart, the tabs and the window title.
// Between beginScan and finishScan a timer runs deliver, which empties the feed, redraws when the
// last drawing is long enough ago and refreshes the title. The exact checks and worst cases
// collected on the way belong to the points the chart holds, not necessarily to the scan begun
// last.
WindowHost::WindowHost(QWidget& window, QPlainTextEdit& log, ScanChart& chart, ScanTabs& tabs,
                       Clock clock)
    : window_(window), log_(log), chart_(chart), tabs_(tabs), clock_(std::move(clock)) {
    deliveries_.setInterval(kDeliveryIntervalMs);
    QObject::connect(&deliveries_, &QTimer::timeout, &window_, [this] { deliver(); });
}

void WindowHost::appendLine(const std::string& line) {
    AppendLogLine(log_, QString::fromStdString(line));
}

void WindowHost::beginScan(bool exactCheck) {
    feed_.reset();
    scanLines_.clear();
    // A pause of zero lets the first tick draw at once.
    flushPauseNs_ = 0;
    sinceFlush_.start();
    scanExact_ = exactCheck;
    // Were beginScan called again before finishScan, the title would be a progress text by now and
    // must not be saved as the window's own.
    if (!scanning_) title_ = window_.windowTitle();
    scanning_ = true;
    scanStart_ = clock_();
    pace_.reset();
    progress_.reset();
    deliveries_.start();
}

void WindowHost::finishScan() {
    deliveries_.stop();
    // Items written since the last tick are still in the feed. The drawing after them is forced,
    // because no later tick would make up for a skipped one.
    takeItems();
    flushChart(true);
    if (scanning_) window_.setWindowTitle(title_);
    scanning_ = false;
    progress_.reset();
}

std::optional<std::vector<ExactCheckRow>> WindowHost::chartExactChecks() const {
    // Tests chartExact_ and not scanExact_: until the new scan's Clear item is taken, the chart
    // still holds the previous scan. No value means a scan without the exact check, unlike an
    // empty list.
    if (!chartExact_) return std::nullopt;
    return exactChecks_;
}

std::optional<std::vector<WorstCase>> WindowHost::chartWorstCases() const {
    if (!chartRobust_) return std::nullopt;
    return worstCases_;
}

void WindowHost::flushChart(bool now) {
    if (!now && sinceFlush_.nsecsElapsed() < flushPauseNs_) return;
    QElapsedTimer flushing;
    flushing.start();
    chart_.flush();
    tabs_.flush();
    // The pause follows the cost of drawing: after a flush of 20 ms, unforced ones wait 20 ms
    // times kIdlePerFlush, so a slow chart is drawn less often.
    flushPauseNs_ = flushing.nsecsElapsed() * kIdlePerFlush;
    sinceFlush_.restart();
}

void WindowHost::deliver() {
    takeItems();
    flushChart(false);
    showProgress();
}

void WindowHost::takeItems() {
    for (ScanFeed::Item& item : feed_.take()) {
        std::visit(
            [&](auto& written) {
                using Written = std::decay_t<decltype(written)>;
                if constexpr (std::is_same_v<Written, ScanFeed::Line>) {
                    appendLine(written.text);
                    // Emptied by beginScan, so it holds this scan's lines only; lines passed
                    // straight to appendLine reach the log alone.
                    scanLines_.push_back(written.text);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Clear>) {
                    chart_.clear();
                    // From here on the chart holds this scan's points.
                    chartExact_ = scanExact_;
                    exactChecks_.clear();
                    chartRobust_ = false;
                    worstCases_.clear();
                    pendingMargins_.reset();
                    tabs_.clear();
                } else if constexpr (std::is_same_v<Written, ScanFeed::Exact>) {
                    exactChecks_.push_back(written.check);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Robust>) {
                    chartRobust_ = true;
                    tabs_.setRobust(written.msmax);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Margins>) {
                    // Held until the Worst item of the same degree arrives, as a row of the tabs
                    // needs both.
                    pendingMargins_ = std::move(written.row);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Worst>) {
                    worstCases_.push_back(written.worst);
                    chart_.addWorstCase(written.alfa, written.worst.e, written.worst.uMax);
                    // A robust scan hands on each degree's nominal margins just before it.
                    if (pendingMargins_ && pendingMargins_->alfa == double(written.alfa)) {
                        tabs_.addDegree(
                            StabilityOf(written.alfa, pendingMargins_->loop, written.worst));
                    }
                    // Dropped whether they matched or not, so that they cannot be paired with a
                    // later degree.
                    pendingMargins_.reset();
                } else {
                    chart_.addPoint(written.series, written.x, written.y);
                }
            },
            item);
    }
    tabs_.settle();
}

// The latest degree is shown again when no newer one came, so that the elapsed time goes on
// through a long degree.
void WindowHost::showProgress() {
    if (std::optional<ScanFeed::Progress> newer = feed_.takeProgress()) progress_ = newer;
    if (!scanning_ || !progress_) return;
    const auto now = clock_();
    if (!pace_.due(now)) return;
    const double seconds = std::chrono::duration<double>(now - scanStart_).count();
    window_.setWindowTitle(
        QString::fromStdString(ScanProgressText(progress_->degree, progress_->alfa, seconds)));
}

}  // namespace modal
